// A small window definition for the runtime's tests: one unit of each kind, a menu, and
// handlers that write what they saw into a log the tests read.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/window_definition.h"

namespace gui_test {

inline constexpr gui::WindowId kWindow = 0x52000001;
inline constexpr gui::UnitId kSkin = 0x16000001;
inline constexpr gui::UnitId kLabel = 0x16000002;
inline constexpr gui::UnitId kEdit = 0x16000003;
inline constexpr gui::UnitId kButton = 0x16000004;
inline constexpr gui::UnitId kList = 0x16000005;
inline constexpr gui::MenuItemId kMenu = 0x26000001;
inline constexpr gui::MenuItemId kCopyItem = 0x26000002;
inline constexpr gui::MenuItemId kHiddenItem = 0x26000003;
inline constexpr gui::MenuItemId kDisabledItem = 0x26000004;
inline constexpr gui::MenuItemId kEmptyMenu = 0x26000005;

/// What the handlers saw, in order.
std::vector<std::string>& Log();
/// What the close queries answer.
inline bool allowClose = true;

gui::WindowDefinition TestWindow();

} // namespace gui_test
