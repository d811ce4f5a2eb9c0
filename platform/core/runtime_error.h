// The runtime's one failure path: a fatal fault shows the runtime's error box and ends the
// program with exit code -1, without the end routines. The GUI layer installs the box.
#pragma once

#include <cstdint>
#include <string>

// Messages are UTF-8: they are the runtime's own words, shown by the GUI, never GBK system text.

namespace core {

/// Shows the fault (through the installed handler) and ends the process with -1. Never returns.
[[noreturn]] void RaiseRuntimeError(std::int32_t code, const std::string& message);

/// What shows a fault before the process ends; it must not return to the caller's work.
/// The default writes the box's text to standard error.
using RuntimeErrorPresenter = void (*)(std::int32_t code, const std::string& message);
void SetRuntimeErrorPresenter(RuntimeErrorPresenter presenter);

/// Runs just before a runtime error ends the process (the GUI layer empties its end routines
/// and tells its libraries). Optional.
using RuntimeErrorFinisher = void (*)();
void SetRuntimeErrorFinisher(RuntimeErrorFinisher finisher);

/// The error box's text: "运行时出错!" and the code and message lines (UTF-8, as the box shows them).
std::string RuntimeErrorBoxText(std::int32_t code, const std::string& message);

} // namespace core
