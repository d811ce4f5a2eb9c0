// The control kit's simple units on Qt widgets: label, single-line edit box and button; and
// how every unit, and the window itself, takes its place and its name from its definition.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/gui/runtime_state.h"

namespace gui::detail {

/// The font a unit's definition names, or the kit's own.
QFont UnitFont(const std::optional<FontDefinition>& font);

/// Names the widget after its window's or unit's id ("0x" and eight hex digits), so that the
/// widget tree says which part of the definition each widget is.
void NameAfterId(QWidget& widget, std::uint32_t id);

/// Names the unit's widget, and gives it the place and the font its definition states.
void PlaceUnit(QWidget& widget, const UnitDefinition& definition);

/// A unit whose one property is its text, shown as the widget's own text: the label and the
/// button.
template <typename Widget>
class TextUnit : public Widget, public Unit {
public:
    PropertyValue ReadProperty(std::int32_t property) const override;
    void WriteProperty(std::int32_t property, const PropertyValue& value) override;

protected:
    /// Placed, but showing no text until ShowText.
    TextUnit(const UnitDefinition& definition, QWidget* parent);
    void ShowText();

private:
    core::Text text_;
};

extern template class TextUnit<QLabel>;
extern template class TextUnit<QPushButton>;

class LabelEx : public TextUnit<QLabel> {
public:
    LabelEx(const UnitDefinition& definition, QWidget* parent);
};

class EditboxEx : public QLineEdit, public Unit {
public:
    EditboxEx(const UnitDefinition& definition, QWidget* parent);
    PropertyValue ReadProperty(std::int32_t property) const override;
    void WriteProperty(std::int32_t property, const PropertyValue& value) override;

private:
    // The last text written, given back byte for byte while the box still shows it.
    core::Text written_;
    QString shown_;
};

class ButtonEx : public TextUnit<QPushButton> {
public:
    ButtonEx(WindowId window, const UnitDefinition& definition, QWidget* parent);
};

} // namespace gui::detail
