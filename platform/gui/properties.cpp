// Unit properties by window, unit and number.
#include "platform/gui/runtime_state.h"

namespace gui {

PropertyValue ReadUnitProperty(WindowId window, UnitId unit, std::int32_t property) {
    const detail::Unit* found = detail::FindUnit(window, unit);
    // An unknown window or unit gives monostate, the same as an unknown property.
    return found ? found->ReadProperty(property) : PropertyValue();
}

void WriteUnitProperty(WindowId window, UnitId unit, std::int32_t property, const PropertyValue& value) {
    if (detail::Unit* found = detail::FindUnit(window, unit)) {
        found->WriteProperty(property, value);
    }
}

core::Text ReadUnitText(WindowId window, UnitId unit, std::int32_t property) {
    PropertyValue value = ReadUnitProperty(window, unit, property);
    if (auto* text = std::get_if<core::Text>(&value)) {
        // The text is moved out of the local copy rather than copied; any other kind of value
        // gives a default Text.
        return std::move(*text);
    }
    return {};
}

std::int32_t ReadUnitInteger(WindowId window, UnitId unit, std::int32_t property) {
    const PropertyValue value = ReadUnitProperty(window, unit, property);
    const auto* number = std::get_if<std::int32_t>(&value);
    // A property holding a text or bytes also reads as 0.
    return number ? *number : 0;
}

} // namespace gui
