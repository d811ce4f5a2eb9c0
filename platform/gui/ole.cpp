// OLE on the GUI thread: one initialisation from start to end, under which every COM object
// the system makes nests its own.
#include "platform/com/com.h"
#include "platform/gui/runtime_state.h"

namespace gui::detail {

void InitializeOleForGuiThread() {
    auto& state = State();
    if (!state.oleInitialized) {
        com::CoInitialize(nullptr);
        state.oleInitialized = true;
    }
}

void UninitializeOleForGuiThread() {
    auto& state = State();
    if (state.oleInitialized) {
        com::CoUninitialize();
        state.oleInitialized = false;
    }
}

} // namespace gui::detail
