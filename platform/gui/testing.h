// What tests of the runtime may reach beyond the public contract: the widgets behind the
// units, a clean runtime between cases, and a clipboard that refuses.
#pragma once

#include <QWidget>

#include "platform/gui/control_kit.h"

namespace gui::testing {

/// Destroys every window without raising events and forgets definitions and end routines.
void ResetRuntime();
QWidget* FindWindowWidget(WindowId window);
QWidget* FindUnitWidget(WindowId window, UnitId unit);
/// The options a list column keeps; empty when there is no such column.
ColumnOptions ListColumnOptions(WindowId window, UnitId list, std::int32_t column);
/// While set, SetClipboardText leaves the clipboard alone and gives false, as when another
/// program holds the clipboard open.
void SetClipboardRefuses(bool refuses);

} // namespace gui::testing
