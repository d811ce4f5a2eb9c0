// Test access to the runtime.
#include "platform/gui/testing.h"

#include "platform/gui/form_window.h"
#include "platform/gui/superlistbox.h"

namespace gui::testing {

// Clearing the map destroys each FormWindow through its unique_ptr. The application object and the
// message-loop flag are left as they are, while the flags below are reset so the next case starts
// without an ending, a quit or a refusing clipboard.
void ResetRuntime() {
    auto& state = detail::State();
    state.ending = true; // no close events while the windows go
    state.windows.clear();
    state.definitions.clear();
    state.endRoutines.clear();
    detail::UninitializeOleForGuiThread();
    state.ending = false;
    state.quitting = false;
    state.clipboardRefuses = false;
}

QWidget* FindWindowWidget(WindowId window) { return detail::FindWindow(window); }

QWidget* FindUnitWidget(WindowId window, UnitId unit) {
    detail::FormWindow* form = detail::FindWindow(window);
    return form ? form->FindUnitWidget(unit) : nullptr;
}

ColumnOptions ListColumnOptions(WindowId window, UnitId list, std::int32_t column) {
    // The cast gives null when the unit is missing or is not a list, so both cases yield empty
    // options, like a column out of range.
    const auto* view = dynamic_cast<const detail::SuperlistboxEx*>(detail::FindUnit(window, list));
    if (view == nullptr || column < 1 || column > view->Model().columnCount()) {
        return {};
    }
    // The kit's column numbers are 1-based and the model's places are 0-based: column 1 is place
    // 0.
    return view->Model().ColumnAt(column - 1).options;
}

void SetClipboardRefuses(bool refuses) { detail::State().clipboardRefuses = refuses; }

} // namespace gui::testing
