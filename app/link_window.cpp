// LinkWindow's definition: the window, its units, its menu and which handler takes which event.
// The texts are GBK bytes; each is written out beside its escape.
#include "app/link_window.h"

#include "resources/pictures.h"

namespace app {
namespace {

// Only names the literals' encoding: the bytes go into core::Text exactly as written, with nothing
// converted here, so every literal passed in must already be GBK.
core::Text Gbk(const char* bytes) { return core::Text(bytes); }

// One font definition, made afresh for each unit that sets .font; units without .font are left to
// the kit's default.
gui::FontDefinition Songti() { return {.family = Gbk("\xcb\xce\xcc\xe5"), .size = 12}; } // 宋体

// Builds the skin's icon and a 4 by 3 table of title-button pictures indexed [button][state] in
// the order of the two arrays below, so titleButtons[3][2] is Close while pressed.
gui::SkinPictures SkinPictures() {
    using resources::ButtonState;
    using resources::TitleButton;
    gui::SkinPictures pictures;
    pictures.icon = resources::WindowIcon();
    const TitleButton buttons[] = {TitleButton::Minimise, TitleButton::Maximise, TitleButton::Restore,
                                   TitleButton::Close};
    const ButtonState states[] = {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed};
    // Both loops use std::size of the arrays, so the twelve cells are each filled once; adding a
    // button or state means growing the arrays and the table alike.
    for (std::size_t button = 0; button < std::size(buttons); ++button) {
        for (std::size_t state = 0; state < std::size(states); ++state) {
            pictures.titleButtons[button][state] = resources::TitleButtonPicture(buttons[button], states[state]);
        }
    }
    return pictures;
}

// Designated initialisers must follow the member order of the definition types, so a new field
// goes in at its declared place. Each event row pairs a unit, an event and a handler: PlainHandler
// for handlers with no arguments, RowHandler for the two-integer ones declared in link_window.h.
gui::WindowDefinition MakeDefinition() {
    using gui::UnitKind;
    // One empty text shared by the caption and every unit that starts with no text.
    const core::Text none = core::Text::Empty();
    return {
        .id = kLinkWindow,
        .left = 50, .top = 50, .width = 694, .height = 483,
        .resizable = false, .systemMenu = true, .minimiseBox = false, .maximiseBox = false, .taskbarButton = true,
        .alwaysOnTop = false,
        .caption = none,
        .units = {
            // 百度网盘地址：
            {.kind = UnitKind::LabelEx, .id = kShareUrlLabel, .left = 16, .top = 48, .width = 96, .height = 32,
             .text = Gbk("\xb0\xd9\xb6\xc8\xcd\xf8\xc5\xcc\xb5\xd8\xd6\xb7\xa3\xba"), .font = Songti()},
            // Both edit boxes: one line, "*" kept as the mask character, masking off.
            {.kind = UnitKind::EditboxEx, .id = kShareUrlEdit, .left = 112, .top = 48, .width = 216, .height = 32,
             .text = none, .multiLine = false, .maskCharacter = '*', .maskInput = false},
            {.kind = UnitKind::LabelEx, .id = kPasswordLabel, .left = 361, .top = 49, .width = 48, .height = 32,
             .text = Gbk("\xc3\xdc\xc2\xeb\xa3\xba"), .font = Songti()}, // 密码：
            {.kind = UnitKind::EditboxEx, .id = kPasswordEdit, .left = 424, .top = 48, .width = 96, .height = 32,
             .text = none, .font = Songti(), .multiLine = false, .maskCharacter = '*', .maskInput = false},
            {.kind = UnitKind::ButtonEx, .id = kExtractButton, .left = 544, .top = 48, .width = 128, .height = 32,
             .text = Gbk("\xcc\xe1\xc8\xa1"), .font = Songti()}, // 提取
            {.kind = UnitKind::LabelEx, .id = kLinksKeyLabel, .left = 16, .top = 88, .width = 320, .height = 16,
             .text = none, .font = Songti()},
            {.kind = UnitKind::LabelEx, .id = kStatusLabel, .left = 592, .top = 88, .width = 88, .height = 16,
             .text = none, .font = Songti()},
            {.kind = UnitKind::SuperlistboxEx, .id = kLinkList, .left = 0, .top = 104, .width = 696, .height = 376,
             .text = none},
            // 灵犀盒    by：墨川, then CR LF
            {.kind = UnitKind::WindowEx, .id = kWindowSkin, .left = 0, .top = 0, .width = 48, .height = 48,
             .text = Gbk("\xc1\xe9\xcf\xac\xba\xd0    by\xa3\xba\xc4\xab\xb4\xa8\r\n"), .font = Songti(),
             .skin = SkinPictures()},
        },
        .menu = {
            // 菜单, then 复制链接 inside it
            {.id = kLinkMenu, .level = 0, .text = Gbk("\xb2\xcb\xb5\xa5"), .shown = true, .disabled = false},
            {.id = kCopyLinkItem, .level = 1, .text = Gbk("\xb8\xb4\xd6\xc6\xc1\xb4\xbd\xd3"), .shown = true,
             .disabled = false},
        },
        .events = {
            {.unit = kLinkWindow, .event = gui::kWindowCreated, .handler = gui::PlainHandler{&OnWindowCreated}},
            {.unit = kLinkWindow, .event = gui::kWindowDestroyed, .handler = gui::PlainHandler{&OnWindowDestroyed}},
            {.unit = kExtractButton, .event = gui::kButtonClick, .handler = gui::PlainHandler{&OnExtractClicked}},
            {.unit = kLinkList, .event = gui::kListRowRightClick, .handler = gui::RowHandler{&OnListRowRightClick}},
            {.unit = kLinkList, .event = gui::kListRowPressed, .handler = gui::RowHandler{&OnListRowPressed}},
            {.unit = kCopyLinkItem, .event = gui::kMenuItemChosen, .handler = gui::PlainHandler{&OnCopyLinkSelected}},
        },
    };
}

} // namespace

const gui::WindowDefinition& LinkWindowDefinition() {
    // A function-local static is built once, on the first call, and lives until exit, so the
    // address ProgramEntry hands to InitializeRuntime stays valid for the whole run.
    static const gui::WindowDefinition definition = MakeDefinition();
    return definition;
}

} // namespace app
