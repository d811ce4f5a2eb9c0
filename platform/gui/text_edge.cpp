// GBK <-> Unicode for everything the runtime shows or reads back, through the code-page layer.
#include "platform/gui/text_edge.h"

#include <string>

#include "platform/codepage/codepage.h"

namespace gui::detail {

QString ToQString(const core::Text& text) { return ToQString(text.Bytes()); }

QString ToQString(std::string_view gbk) {
    const std::u16string unicode = codepage::GbkToUtf16(gbk);
    if (unicode.empty()) {
        return {};
    }
    return QString(reinterpret_cast<const QChar*>(unicode.data()), static_cast<qsizetype>(unicode.size()));
}

core::Text ToText(const QString& string) {
    std::string bytes = codepage::Utf16ToGbk(
        std::u16string_view(reinterpret_cast<const char16_t*>(string.utf16()), static_cast<std::size_t>(string.size())));
    return bytes.empty() ? core::Text::Empty() : core::Text(std::move(bytes));
}

} // namespace gui::detail
