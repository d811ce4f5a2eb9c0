// The runtime tests' window definition and its recording handlers.
#include "tests/gui/test_window.h"

#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"

namespace gui_test {
namespace {

void Record(std::string entry) { Log().push_back(std::move(entry)); }

bool Visible() {
    const QWidget* window = gui::testing::FindWindowWidget(kWindow);
    return window != nullptr && window->isVisible();
}

void OnCreated() {
    Record(std::string("created visible=") + (Visible() ? "1" : "0"));
    gui::exui_charulie_SuperlistboxEx(kWindow, kList, 1, 70, core::Text("No"), {{6, 0}, {11, 3}});
    gui::exui_charulie_SuperlistboxEx(kWindow, kList, 2, 300, core::Text("Link"));
}
void OnPlaced() { Record(std::string("placed visible=") + (Visible() ? "1" : "0")); }
void OnSized() { Record("sized"); }
void OnDestroyed() { Record("destroyed"); }
bool OnCloseRequested() {
    Record("close-requested");
    return allowClose;
}
bool OnCloseAllowed() {
    Record("close-allowed");
    return true;
}
void OnClick() { Record("click"); }
void OnRowPressed(std::int32_t row, std::int32_t column) {
    Record("pressed " + std::to_string(row) + " " + std::to_string(column) + " current=" +
           std::to_string(gui::ReadUnitInteger(kWindow, kList, gui::kPropertyCurrentRow)));
}
void OnRowRightClick(std::int32_t row, std::int32_t second) {
    Record("right-click " + std::to_string(row) + " " + std::to_string(second));
}
void OnCopyChosen() { Record("copy chosen"); }
void OnDisabledChosen() { Record("disabled chosen"); }

gui::UnitDefinition Unit(gui::UnitKind kind, gui::UnitId id, int left, int top, int width, int height, const char* text) {
    gui::UnitDefinition unit;
    unit.kind = kind;
    unit.id = id;
    unit.left = left;
    unit.top = top;
    unit.width = width;
    unit.height = height;
    unit.text = core::Text(text);
    unit.font = gui::FontDefinition{core::Text("\xcb\xce\xcc\xe5"), 12}; // 宋体
    return unit;
}

gui::MenuItemDefinition Item(gui::MenuItemId id, int level, const char* text, bool shown = true, bool disabled = false) {
    gui::MenuItemDefinition item;
    item.id = id;
    item.level = level;
    item.text = core::Text(text);
    item.shown = shown;
    item.disabled = disabled;
    return item;
}

} // namespace

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

gui::WindowDefinition TestWindow() {
    gui::WindowDefinition window;
    window.id = kWindow;
    window.left = 50;
    window.top = 50;
    window.width = 400;
    window.height = 300;
    using gui::UnitKind;
    window.units = {
        Unit(UnitKind::LabelEx, kLabel, 10, 40, 100, 20, "\xb0\xd9\xb6\xc8"), // 百度
        Unit(UnitKind::EditboxEx, kEdit, 120, 40, 150, 24, ""),
        Unit(UnitKind::ButtonEx, kButton, 280, 40, 100, 24, "\xcc\xe1\xc8\xa1"), // 提取
        Unit(UnitKind::SuperlistboxEx, kList, 0, 80, 400, 220, ""),
        Unit(UnitKind::WindowEx, kSkin, 0, 0, 48, 48, "Title\r\n"),
    };
    window.units[1].maskCharacter = '*';
    window.menu = {
        Item(kMenu, 0, "\xb2\xcb\xb5\xa5"),                     // 菜单
        Item(kCopyItem, 1, "\xb8\xb4\xd6\xc6\xc1\xb4\xbd\xd3"), // 复制链接
        Item(kHiddenItem, 1, "hidden", false),
        Item(kDisabledItem, 1, "disabled", true, true),
        Item(kEmptyMenu, 0, "empty"),
    };
    window.events = {
        {kWindow, gui::kWindowCreated, gui::PlainHandler{&OnCreated}},
        {kWindow, gui::kWindowPlaced, gui::PlainHandler{&OnPlaced}},
        {kWindow, gui::kWindowSized, gui::PlainHandler{&OnSized}},
        {kWindow, gui::kWindowDestroyed, gui::PlainHandler{&OnDestroyed}},
        {kWindow, gui::kWindowCloseRequested, gui::CloseQueryHandler{&OnCloseRequested}},
        {kWindow, gui::kWindowCloseAllowed, gui::CloseQueryHandler{&OnCloseAllowed}},
        {kButton, gui::kButtonClick, gui::PlainHandler{&OnClick}},
        {kList, gui::kListRowPressed, gui::RowHandler{&OnRowPressed}},
        {kList, gui::kListRowRightClick, gui::RowHandler{&OnRowRightClick}},
        {kCopyItem, gui::kMenuItemChosen, gui::PlainHandler{&OnCopyChosen}},
        {kDisabledItem, gui::kMenuItemChosen, gui::PlainHandler{&OnDisabledChosen}},
    };
    return window;
}

} // namespace gui_test
