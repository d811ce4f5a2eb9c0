// The form in which a program describes its windows to the GUI runtime: each window with its
// units, its menu and the table that binds (unit, event number) to the program's handlers.
// Every text here is GBK, like every text of the system. Every member has a default, {} for the
// class types too: a definition names only what it sets, with designated initialisers, and g++
// does not take the members it leaves out for forgotten ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform/core/text.h"

namespace gui {

using WindowId = std::uint32_t;
/// A unit of a window; a window's own events are addressed with the window id as unit id,
/// a menu item's with its menu item id.
using UnitId = std::uint32_t;
using MenuItemId = std::uint32_t;

/// The control kit's units.
enum class UnitKind { WindowEx, LabelEx, EditboxEx, ButtonEx, SuperlistboxEx };

/// A font by family name (GBK) and size in pixels. A unit without one uses the kit's font.
struct FontDefinition {
    core::Text family{};
    std::int32_t size = 12;
};

/// The skin's own pictures, as the bytes of image files: the window icon (an ICO file) and the
/// title-bar buttons (PNG files), indexed [button][state].
struct SkinPictures {
    enum Button { Minimise, Maximise, Restore, Close, ButtonCount };
    enum State { Normal, Hover, Pressed, StateCount };
    std::span<const std::uint8_t> icon{};
    std::array<std::array<std::span<const std::uint8_t>, StateCount>, ButtonCount> titleButtons{};
};

struct UnitDefinition {
    UnitKind kind = UnitKind::LabelEx;
    UnitId id = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// The text at start: a label's or button's text, an edit box's content, the skin's title.
    core::Text text{};
    std::optional<FontDefinition> font{};
    // Edit boxes only. A window's definition states all three (LinkWindow's boxes: one line,
    // "*" stored, masking off), but the runtime reads only `maskInput`: the kit's edit box
    // always has one line, and the mask character is stored, never shown.
    bool multiLine = false;
    char maskCharacter = '\0';
    bool maskInput = false;
    // The window skin only.
    SkinPictures skin{};
};

/// One menu item; level 0 items stand in the menu bar, level 1 items inside the level 0 item
/// that precedes them.
struct MenuItemDefinition {
    MenuItemId id = 0;
    std::int32_t level = 0;
    core::Text text{};
    bool shown = true;
    bool disabled = false;
};

/// A handler without arguments (window, button and menu-item events).
using PlainHandler = void (*)();
/// A handler given two integers (a list's row events: row, then column or 0).
using RowHandler = void (*)(std::int32_t, std::int32_t);
/// A close query's handler: false keeps the window open.
using CloseQueryHandler = bool (*)();
using EventHandler = std::variant<PlainHandler, RowHandler, CloseQueryHandler>;

struct EventBinding {
    UnitId unit = 0;
    std::int32_t event = 0;
    EventHandler handler{};
};

struct WindowDefinition {
    WindowId id = 0;
    /// The stored position; a start-up window is centred on the screen instead.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool resizable = false;
    bool systemMenu = true;
    bool minimiseBox = false;
    bool maximiseBox = false;
    bool taskbarButton = true;
    bool alwaysOnTop = false;
    core::Text caption{};
    std::vector<UnitDefinition> units{};
    std::vector<MenuItemDefinition> menu{};
    std::vector<EventBinding> events{};
};

// Event numbers the runtime raises.
inline constexpr std::int32_t kWindowCreated = 0;
inline constexpr std::int32_t kWindowCloseAllowed = 1;   ///< second close query
inline constexpr std::int32_t kWindowDestroyed = 2;
inline constexpr std::int32_t kWindowPlaced = 3;         ///< raised after creation, before showing
inline constexpr std::int32_t kWindowSized = 4;          ///< raised after creation, before showing
inline constexpr std::int32_t kWindowCloseRequested = 12; ///< first close query
inline constexpr std::int32_t kButtonClick = 0;
inline constexpr std::int32_t kListRowPressed = 0;       ///< row, column
inline constexpr std::int32_t kListRowRightClick = 6;    ///< row, 0
inline constexpr std::int32_t kMenuItemChosen = 0;

// Property numbers.
inline constexpr std::int32_t kPropertyText = 8;         ///< label, edit box: core::Text
inline constexpr std::int32_t kPropertyCurrentRow = 10;  ///< list: int32, 0 for none
inline constexpr std::int32_t kPropertyPicture = 11;     ///< skin: core::ByteArray of an image file
inline constexpr std::int32_t kPropertyListSetting24 = 24; ///< list: int32 setting, kept

} // namespace gui
