// The GUI runtime the system's code calls: the program's lifecycle, unit properties by window,
// unit and number, the pop-up menu, the clipboard and the wait that keeps handling events.
// Texts crossing this header are GBK; the runtime converts them at the Qt edge. Everything here
// runs on the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "platform/core/text.h"
#include "platform/gui/window_definition.h"

namespace gui {

/// What a property holds: nothing (unknown unit or property), an integer, a text or bytes.
using PropertyValue = std::variant<std::monostate, std::int32_t, core::Text, core::ByteArray>;

/// The program's entry routine; its result is handed to the application's exit.
using EntryRoutine = std::int32_t (*)();
using EndRoutine = void (*)();

/// The application start-up: creates the application object, calls `entry` once on the GUI
/// thread, then ends the program as EndProgram does with the entry's result. Never returns.
[[noreturn]] void StartApplication(int argc, char** argv, EntryRoutine entry);

/// Loads the program's window definitions and binds their events to the handlers named there;
/// installs the runtime-error box (which also shows a refused allocation); registers the
/// platform's COM class (the regular-expression engine) and initialises OLE on the GUI thread.
/// An unreadable definition is the runtime error "载入窗口模板数据段出错!".
void InitializeRuntime(std::span<const WindowDefinition> windows);

/// Appends `routine` to the end routines unless it already stands there.
void RegisterEndRoutine(EndRoutine routine);

/// Creates the window hidden with all its units, raises its event 0, then (if it still
/// exists) events 3 and 4, and shows it centred on the screen. A window missing from the
/// definitions, or one that cannot be created, is the runtime error "载入启动窗口失败".
void LoadStartupWindow(WindowId window);

/// Dispatches events while a loaded window exists, until the application is told to quit.
void RunMessageLoop();

/// Runs the end routines in registration order, tells the libraries, uninitialises OLE,
/// shuts the application down (so the clipboard can be handed over) and ends the process
/// with `exitCode`. Never returns, also when called inside a nested wait.
[[noreturn]] void EndProgram(std::int32_t exitCode);

/// A unit's property (see the kProperty numbers); monostate for an unknown window, unit or
/// property. A text comes back as a new Text of the caller's.
PropertyValue ReadUnitProperty(WindowId window, UnitId unit, std::int32_t property);
/// Gives the property a value (the unit keeps its own copy); a wrong kind of value, or an
/// unknown window, unit or property, changes nothing.
void WriteUnitProperty(WindowId window, UnitId unit, std::int32_t property, const PropertyValue& value);

/// Typed helpers over the two above: the text (missing when the property holds none) and the
/// integer (0 when it holds none).
core::Text ReadUnitText(WindowId window, UnitId unit, std::int32_t property);
std::int32_t ReadUnitInteger(WindowId window, UnitId unit, std::int32_t property);

/// Pops up the sub-items of top-level menu item `item` of `window` at the pointer + 3 (a given
/// coordinate, in screen pixels, replaces the computed one). Returns once the pop-up has
/// closed; a chosen item's event reaches its handler afterwards, from the event loop. An item
/// without sub-items shows nothing.
void PopupMenu(WindowId window, MenuItemId item, std::optional<std::int32_t> x = std::nullopt,
               std::optional<std::int32_t> y = std::nullopt);

/// Puts the text (GBK, converted for the clipboard) on the clipboard as plain text alone.
/// Gives whether the clipboard took it.
bool SetClipboardText(const core::Text& text);

/// Returns at once for 0 or less; else waits at least `milliseconds` while every event keeps
/// being handled, so handlers run nested inside the wait.
void DelayWithEvents(std::int32_t milliseconds);

} // namespace gui
