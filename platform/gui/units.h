// The control kit's simple units on Qt widgets: label, single-line edit box and button.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/gui/runtime_state.h"

namespace gui::detail {

/// The font a unit's definition names, or the kit's own.
QFont UnitFont(const std::optional<FontDefinition>& font);

class LabelEx : public QLabel, public Unit {
public:
    LabelEx(const UnitDefinition& definition, QWidget* parent);
    PropertyValue ReadProperty(std::int32_t property) const override;
    void WriteProperty(std::int32_t property, const PropertyValue& value) override;

private:
    core::Text text_;
};

class EditboxEx : public QLineEdit, public Unit {
public:
    EditboxEx(const UnitDefinition& definition, QWidget* parent);
    PropertyValue ReadProperty(std::int32_t property) const override;
    void WriteProperty(std::int32_t property, const PropertyValue& value) override;
    char MaskCharacter() const { return maskCharacter_; }

private:
    // The last text written, given back byte for byte while the box still shows it.
    core::Text written_;
    QString shown_;
    char maskCharacter_;
};

class ButtonEx : public QPushButton, public Unit {
public:
    ButtonEx(WindowId window, const UnitDefinition& definition, QWidget* parent);
    PropertyValue ReadProperty(std::int32_t property) const override;
    void WriteProperty(std::int32_t property, const PropertyValue& value) override;

private:
    core::Text text_;
};

} // namespace gui::detail
