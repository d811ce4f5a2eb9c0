// The program's entry: start the runtime, show LinkWindow, run until the window is gone.
#include "app/program_entry.h"

#include "app/link_window.h"
#include "platform/gui/runtime.h"

namespace app {

std::int32_t ProgramEntry() {
    gui::InitializeRuntime({&LinkWindowDefinition(), 1});
    InitGlobals();
    gui::RegisterEndRoutine(&CleanupGlobals);
    StartupRoutine();
    gui::LoadStartupWindow(kLinkWindow);
    gui::RunMessageLoop();
    return 0;
}

// The program keeps no state of its own, so there is nothing to set up or clean up.
void InitGlobals() {}

void CleanupGlobals() {}

std::int32_t StartupRoutine() {
    StartupBody();
    return 0;
}

void StartupBody() {}

} // namespace app
