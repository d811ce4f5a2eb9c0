// LinkWindow's definition: the window, its units, its menu and which handler takes which event.
// The texts are GBK bytes; each is written out beside its escape.
#include "app/link_window.h"

#include "resources/pictures.h"

namespace app {
namespace {

core::Text Gbk(const char* bytes) { return core::Text(bytes); }

gui::FontDefinition Songti() { return {Gbk("\xcb\xce\xcc\xe5"), 12}; } // 宋体

gui::SkinPictures SkinPictures() {
    using resources::ButtonState;
    using resources::TitleButton;
    gui::SkinPictures pictures;
    pictures.icon = resources::WindowIcon();
    const TitleButton buttons[] = {TitleButton::Minimise, TitleButton::Maximise, TitleButton::Restore,
                                   TitleButton::Close};
    const ButtonState states[] = {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed};
    for (std::size_t button = 0; button < std::size(buttons); ++button) {
        for (std::size_t state = 0; state < std::size(states); ++state) {
            pictures.titleButtons[button][state] = resources::TitleButtonPicture(buttons[button], states[state]);
        }
    }
    return pictures;
}

gui::UnitDefinition Unit(gui::UnitKind kind, gui::UnitId id, std::int32_t left, std::int32_t top, std::int32_t width,
                         std::int32_t height, core::Text text, std::optional<gui::FontDefinition> font) {
    gui::UnitDefinition unit;
    unit.kind = kind;
    unit.id = id;
    unit.left = left;
    unit.top = top;
    unit.width = width;
    unit.height = height;
    unit.text = std::move(text);
    unit.font = std::move(font);
    return unit;
}

// Both edit boxes: one line, "*" kept as the mask character, masking off.
gui::UnitDefinition Edit(gui::UnitId id, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                         std::optional<gui::FontDefinition> font) {
    gui::UnitDefinition unit =
        Unit(gui::UnitKind::EditboxEx, id, left, top, width, height, core::Text::Empty(), std::move(font));
    unit.multiLine = false;
    unit.maskCharacter = '*';
    unit.maskInput = false;
    return unit;
}

gui::MenuItemDefinition MenuItem(gui::MenuItemId id, std::int32_t level, const char* text) {
    gui::MenuItemDefinition item;
    item.id = id;
    item.level = level;
    item.text = Gbk(text);
    item.shown = true;
    item.disabled = false;
    return item;
}

gui::WindowDefinition MakeDefinition() {
    gui::WindowDefinition window;
    window.id = kLinkWindow;
    window.left = 50;
    window.top = 50;
    window.width = 694;
    window.height = 483;
    window.resizable = false;
    window.systemMenu = true;
    window.minimiseBox = false;
    window.maximiseBox = false;
    window.taskbarButton = true;
    window.alwaysOnTop = false;
    window.caption = core::Text::Empty();

    using gui::UnitKind;
    const core::Text none = core::Text::Empty();
    window.units = {
        Unit(UnitKind::LabelEx, kShareUrlLabel, 16, 48, 96, 32,
             Gbk("\xb0\xd9\xb6\xc8\xcd\xf8\xc5\xcc\xb5\xd8\xd6\xb7\xa3\xba"), Songti()), // 百度网盘地址：
        Edit(kShareUrlEdit, 112, 48, 216, 32, std::nullopt),
        Unit(UnitKind::LabelEx, kPasswordLabel, 361, 49, 48, 32, Gbk("\xc3\xdc\xc2\xeb\xa3\xba"), Songti()), // 密码：
        Edit(kPasswordEdit, 424, 48, 96, 32, Songti()),
        Unit(UnitKind::ButtonEx, kExtractButton, 544, 48, 128, 32, Gbk("\xcc\xe1\xc8\xa1"), Songti()), // 提取
        Unit(UnitKind::LabelEx, kLinksKeyLabel, 16, 88, 320, 16, none, Songti()),
        Unit(UnitKind::LabelEx, kStatusLabel, 592, 88, 88, 16, none, Songti()),
        Unit(UnitKind::SuperlistboxEx, kLinkList, 0, 104, 696, 376, none, std::nullopt),
        // 灵犀盒    by：墨川, then CR LF
        Unit(UnitKind::WindowEx, kWindowSkin, 0, 0, 48, 48,
             Gbk("\xc1\xe9\xcf\xac\xba\xd0    by\xa3\xba\xc4\xab\xb4\xa8\r\n"), Songti()),
    };
    window.units.back().skin = SkinPictures();

    window.menu = {
        MenuItem(kLinkMenu, 0, "\xb2\xcb\xb5\xa5"),                     // 菜单
        MenuItem(kCopyLinkItem, 1, "\xb8\xb4\xd6\xc6\xc1\xb4\xbd\xd3"), // 复制链接
    };

    window.events = {
        {kLinkWindow, gui::kWindowCreated, gui::PlainHandler{&OnWindowCreated}},
        {kLinkWindow, gui::kWindowDestroyed, gui::PlainHandler{&OnWindowDestroyed}},
        {kExtractButton, gui::kButtonClick, gui::PlainHandler{&OnExtractClicked}},
        {kLinkList, gui::kListRowRightClick, gui::RowHandler{&OnListRowRightClick}},
        {kLinkList, gui::kListRowPressed, gui::RowHandler{&OnListRowPressed}},
        {kCopyLinkItem, gui::kMenuItemChosen, gui::PlainHandler{&OnCopyLinkSelected}},
    };
    return window;
}

} // namespace

const gui::WindowDefinition& LinkWindowDefinition() {
    static const gui::WindowDefinition definition = MakeDefinition();
    return definition;
}

} // namespace app
