// LinkWindow, the program's one window: its ids, its definition for the GUI runtime and the
// handlers its events are bound to (each handler lives in the source file of its command).
#pragma once

#include <cstdint>

#include "platform/gui/window_definition.h"

namespace app {

inline constexpr gui::WindowId kLinkWindow = 0x52010001;

inline constexpr gui::UnitId kWindowSkin = 0x16010004;
inline constexpr gui::UnitId kExtractButton = 0x16010005;
inline constexpr gui::UnitId kShareUrlEdit = 0x16010006;
inline constexpr gui::UnitId kShareUrlLabel = 0x16010007;
inline constexpr gui::UnitId kPasswordLabel = 0x16010008;
inline constexpr gui::UnitId kPasswordEdit = 0x16010009;
inline constexpr gui::UnitId kLinkList = 0x16011ee2;
inline constexpr gui::UnitId kStatusLabel = 0x16011f13;
inline constexpr gui::UnitId kLinksKeyLabel = 0x16011f17;

inline constexpr gui::MenuItemId kLinkMenu = 0x26011f0a;
inline constexpr gui::MenuItemId kCopyLinkItem = 0x26011f0b;

/// The list's columns.
inline constexpr std::int32_t kNumberColumn = 1;
inline constexpr std::int32_t kLinkColumn = 2;

/// The window, its units, menu and event bindings, as the runtime loads them.
const gui::WindowDefinition& LinkWindowDefinition();

// Handlers bound in the definition.
void OnWindowCreated();                                        // window, event 0
void OnWindowDestroyed();                                      // window, event 2
void OnExtractClicked();                                       // ExtractButton, event 0
void OnListRowRightClick(std::int32_t row, std::int32_t second); // LinkList, event 6
void OnListRowPressed(std::int32_t row, std::int32_t column);    // LinkList, event 0
void OnCopyLinkSelected();                                     // CopyLinkItem, chosen

} // namespace app
