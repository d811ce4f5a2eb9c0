// Label, edit box and button of the control kit, and the placing and naming that every unit shares.
#include "platform/gui/units.h"

#include <QApplication>

#include "platform/gui/text_edge.h"

namespace gui::detail {
namespace {

// The kit measures its font sizes in pixels; its own font is 宋体 at 12, like the Chinese
// system font the kit was made for. One face for every unit also keeps a second CJK font
// from being loaded as a fallback.
constexpr int kKitFontPixels = 12;

const core::Text* AsText(const PropertyValue& value) { return std::get_if<core::Text>(&value); }

} // namespace

QFont UnitFont(const std::optional<FontDefinition>& font) {
    QFont result = QApplication::font();
    result.setFamily(font ? ToQString(font->family) : QStringLiteral("宋体"));
    result.setPixelSize(font && font->size > 0 ? font->size : kKitFontPixels);
    return result;
}

void NameAfterId(QWidget& widget, std::uint32_t id) {
    widget.setObjectName(QStringLiteral("0x%1").arg(id, 8, 16, QLatin1Char('0')));
}

void PlaceUnit(QWidget& widget, const UnitDefinition& definition) {
    NameAfterId(widget, definition.id);
    widget.setGeometry(definition.left, definition.top, definition.width, definition.height);
    widget.setFont(UnitFont(definition.font));
}

template <typename Widget>
TextUnit<Widget>::TextUnit(const UnitDefinition& definition, QWidget* parent)
    : Widget(parent), text_(definition.text) {
    PlaceUnit(*this, definition);
}

template <typename Widget>
void TextUnit<Widget>::ShowText() {
    this->setText(ToQString(text_));
}

template <typename Widget>
PropertyValue TextUnit<Widget>::ReadProperty(std::int32_t property) const {
    if (property == kPropertyText) {
        return text_;
    }
    return {};
}

template <typename Widget>
void TextUnit<Widget>::WriteProperty(std::int32_t property, const PropertyValue& value) {
    if (const core::Text* text = AsText(value); text && property == kPropertyText) {
        text_ = *text;
        ShowText();
    }
}

template class TextUnit<QLabel>;
template class TextUnit<QPushButton>;

LabelEx::LabelEx(const UnitDefinition& definition, QWidget* parent) : TextUnit(definition, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ShowText();
}

EditboxEx::EditboxEx(const UnitDefinition& definition, QWidget* parent)
    : QLineEdit(parent), written_(definition.text) {
    PlaceUnit(*this, definition);
    setEchoMode(definition.maskInput ? QLineEdit::Password : QLineEdit::Normal);
    shown_ = ToQString(written_);
    setText(shown_);
}

PropertyValue EditboxEx::ReadProperty(std::int32_t property) const {
    if (property != kPropertyText) {
        return {};
    }
    if (text() == shown_) {
        return written_;
    }
    return ToText(text());
}

void EditboxEx::WriteProperty(std::int32_t property, const PropertyValue& value) {
    if (const core::Text* text = AsText(value); text && property == kPropertyText) {
        written_ = *text;
        shown_ = ToQString(written_);
        setText(shown_);
    }
}

ButtonEx::ButtonEx(WindowId window, const UnitDefinition& definition, QWidget* parent)
    : TextUnit(definition, parent) {
    ShowText();
    connect(this, &QPushButton::clicked, this, [window, unit = definition.id] { RaiseEvent(window, unit, kButtonClick); });
}

} // namespace gui::detail
