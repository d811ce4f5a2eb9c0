// A window loaded as the program loads its start-up window, for the window tests and the
// benchmarks: the runtime started with the one definition, the window shown, and the widgets
// behind its units.
#pragma once

#include <QTest>
#include <QWidget>

#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "platform/gui/window_definition.h"

namespace test_support {

/// Starts the runtime with `definition` alone, loads its window and waits until the window is
/// exposed. The window's widget; nullptr when it was not made or never showed.
inline QWidget* LoadShownWindow(const gui::WindowDefinition& definition) {
    gui::InitializeRuntime({&definition, 1});
    gui::LoadStartupWindow(definition.id);
    QWidget* window = gui::testing::FindWindowWidget(definition.id);
    return window != nullptr && QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

/// The units of the loaded window `Window`; a fixture derives from it to name its window once.
template <gui::WindowId Window>
class WindowHelpers {
public:
    /// The widget behind the unit; nullptr when there is none or it is not a `Widget`.
    template <typename Widget>
    static Widget* UnitWidget(gui::UnitId unit) {
        return qobject_cast<Widget*>(gui::testing::FindUnitWidget(Window, unit));
    }
};

} // namespace test_support
