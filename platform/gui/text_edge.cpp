// GBK <-> Unicode for everything the runtime shows or reads back, through the code-page layer.
#include "gui/text_edge.h"

#include <string>

#include "codepage/codepage.h"

namespace gui::detail {

QString ToQString(const core::Text& text) {
    const std::string_view bytes = text.Bytes();
    if (bytes.empty()) {
        return {};
    }
    const int length = static_cast<int>(bytes.size());
    const int units = codepage::MultiByteToWideChar(codepage::kGbk, 0, bytes.data(), length, nullptr, 0);
    if (units <= 0) {
        return {};
    }
    QString result(units, QChar());
    const int written = codepage::MultiByteToWideChar(codepage::kGbk, 0, bytes.data(), length,
                                                      reinterpret_cast<char16_t*>(result.data()), units);
    result.truncate(written);
    return result;
}

core::Text ToText(const QString& string) {
    if (string.isEmpty()) {
        return core::Text::Empty();
    }
    const auto* units = reinterpret_cast<const char16_t*>(string.utf16());
    const int length = static_cast<int>(string.size());
    const int size = codepage::WideCharToMultiByte(codepage::kGbk, 0, units, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return core::Text::Empty();
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const int written =
        codepage::WideCharToMultiByte(codepage::kGbk, 0, units, length, bytes.data(), size, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return core::Text(std::move(bytes));
}

} // namespace gui::detail
