// The runtime's state, shared by its sources: the loaded definitions, the end routines, the
// live windows and the application object; and the one way events reach the system's handlers.
#pragma once

#include <QApplication>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

#include "platform/gui/runtime.h"

namespace gui::detail {

class FormWindow;

/// What every unit offers the runtime: its numbered properties.
class Unit {
public:
    virtual ~Unit() = default;
    /// monostate for a property the unit does not have.
    virtual PropertyValue ReadProperty(std::int32_t property) const = 0;
    /// A property the unit lacks, or a value of the wrong kind, changes nothing.
    virtual void WriteProperty(std::int32_t property, const PropertyValue& value) = 0;
};

struct RuntimeState {
    std::vector<WindowDefinition> definitions;
    std::vector<EndRoutine> endRoutines;
    std::map<WindowId, std::unique_ptr<FormWindow>> windows;
    /// The application object when the runtime made it (StartApplication); a test's own
    /// application is never destroyed here.
    std::unique_ptr<QApplication> application;
    bool ending = false;
    bool messageLoopRunning = false;
    /// The application was told to quit: event loops can no longer run.
    bool quitting = false;
    bool clipboardRefuses = false;
    bool oleInitialized = false;
};

RuntimeState& State();

const WindowDefinition* FindDefinition(WindowId window);
FormWindow* FindWindow(WindowId window);
Unit* FindUnit(WindowId window, UnitId unit);

/// Calls the handler bound to (unit, event) of the window, if any. Gives false only when a
/// close query's handler refused.
bool RaiseEvent(WindowId window, UnitId unit, std::int32_t event, std::int32_t first = 0, std::int32_t second = 0);

/// The window's close was allowed: raises its event 2, then removes it once the current
/// event has returned; when no window is left the message loop ends.
void WindowClosed(WindowId window);

/// Maps 宋体, the one font the definitions name (and its Latin name SimSun), to the installed
/// face closest to it.
void InstallFontSubstitutions();

// OLE on the GUI thread, counted by the COM layer.
void InitializeOleForGuiThread();
void UninitializeOleForGuiThread();

} // namespace gui::detail
