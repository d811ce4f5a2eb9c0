// The program's entry and its start-up and end routines.
#pragma once

#include <cstdint>

namespace app {

/// Starts the runtime, shows LinkWindow and runs the message loop; gives 0.
std::int32_t ProgramEntry();
void InitGlobals();
void CleanupGlobals();
/// Calls StartupBody; gives 0.
std::int32_t StartupRoutine();
void StartupBody();

} // namespace app
