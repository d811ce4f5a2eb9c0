// The runtime tests' window definition and its recording handlers.
#include "tests/gui/test_window.h"

#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"

namespace gui_test {
namespace {

// Every handler below writes through here, so the log's order is the order in which the runtime
// raised the events, and window_test compares it entry by entry.
void Record(std::string entry) { Log().push_back(std::move(entry)); }

// Looks the window up by id on each call: before the runtime has a widget for kWindow this gives
// false rather than failing, and so does a window that exists but is hidden.
bool Visible() {
    const QWidget* window = gui::testing::FindWindowWidget(kWindow);
    return window != nullptr && window->isVisible();
}

// Visibility is read first, before the two list calls; window_test expects "created visible=0", so
// this handler must run while the window is still hidden.
void OnCreated() {
    Record(std::string("created visible=") + (Visible() ? "1" : "0"));
    gui::exui_charulie_SuperlistboxEx(kWindow, kList, 1, 70, core::Text("No"), {{6, 0}, {11, 3}});
    gui::exui_charulie_SuperlistboxEx(kWindow, kList, 2, 300, core::Text("Link"));
}
// window_test expects "placed visible=0" directly after the created entry: placing also happens
// before the window is shown.
void OnPlaced() { Record(std::string("placed visible=") + (Visible() ? "1" : "0")); }
void OnSized() { Record("sized"); }
void OnDestroyed() { Record("destroyed"); }
// The answer comes from allowClose, which a test sets to false to refuse the close; with a refusal
// the log ends at this entry and the allowed query is never asked.
bool OnCloseRequested() {
    Record("close-requested");
    return allowClose;
}
// Always agrees, so only OnCloseRequested decides whether a close goes through.
bool OnCloseAllowed() {
    Record("close-allowed");
    return true;
}
void OnClick() { Record("click"); }
// Besides the row and column the event passes, this logs the list's current-row property as read
// during the handler, so a test can see whether the selection had already moved when the event
// ran.
void OnRowPressed(std::int32_t row, std::int32_t column) {
    Record("pressed " + std::to_string(row) + " " + std::to_string(column) + " current=" +
           std::to_string(gui::ReadUnitInteger(kWindow, kList, gui::kPropertyCurrentRow)));
}
void OnRowRightClick(std::int32_t row, std::int32_t second) {
    Record("right-click " + std::to_string(row) + " " + std::to_string(second));
}
void OnCopyChosen() { Record("copy chosen"); }
void OnDisabledChosen() { Record("disabled chosen"); }

// The family is GBK bytes, as all core::Text in this definition; window_test expects the label's
// font family to read back as 宋体 and a size of 12 to become a pixel size of 12.
gui::FontDefinition Songti() { return {.family = core::Text("\xcb\xce\xcc\xe5"), .size = 12}; } // 宋体

} // namespace

// A function-local static, built on first use and shared by the handlers and the tests; nothing
// here clears it, so tests clear it before they count entries.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Builds a fresh definition on every call, so a test can pass a second copy to InitializeRuntime.
// The stored left and top of 50 are not where the window ends up: window_test expects it centred
// on the screen.
gui::WindowDefinition TestWindow() {
    using gui::UnitKind;
    // Each event entry pairs a unit or menu item id with an event and a handler wrapper that
    // matches the function's signature: PlainHandler for no arguments, CloseQueryHandler for a
    // bool answer, RowHandler for two int32 values. kHiddenItem and kEmptyMenu have no handlers.
    return {
        .id = kWindow,
        .left = 50, .top = 50, .width = 400, .height = 300,
        .units = {
            {.kind = UnitKind::LabelEx, .id = kLabel, .left = 10, .top = 40, .width = 100, .height = 20,
             .text = core::Text("\xb0\xd9\xb6\xc8"), .font = Songti()}, // 百度
            {.kind = UnitKind::EditboxEx, .id = kEdit, .left = 120, .top = 40, .width = 150, .height = 24,
             .text = core::Text(""), .font = Songti()},
            {.kind = UnitKind::ButtonEx, .id = kButton, .left = 280, .top = 40, .width = 100, .height = 24,
             .text = core::Text("\xcc\xe1\xc8\xa1"), .font = Songti()}, // 提取
            {.kind = UnitKind::SuperlistboxEx, .id = kList, .left = 0, .top = 80, .width = 400, .height = 220,
             .text = core::Text(""), .font = Songti()},
            {.kind = UnitKind::WindowEx, .id = kSkin, .left = 0, .top = 0, .width = 48, .height = 48,
             .text = core::Text("Title\r\n"), .font = Songti()},
        },
        .menu = {
            {.id = kMenu, .level = 0, .text = core::Text("\xb2\xcb\xb5\xa5")},                     // 菜单
            {.id = kCopyItem, .level = 1, .text = core::Text("\xb8\xb4\xd6\xc6\xc1\xb4\xbd\xd3")}, // 复制链接
            {.id = kHiddenItem, .level = 1, .text = core::Text("hidden"), .shown = false},
            {.id = kDisabledItem, .level = 1, .text = core::Text("disabled"), .disabled = true},
            {.id = kEmptyMenu, .level = 0, .text = core::Text("empty")},
        },
        .events = {
            {.unit = kWindow, .event = gui::kWindowCreated, .handler = gui::PlainHandler{&OnCreated}},
            {.unit = kWindow, .event = gui::kWindowPlaced, .handler = gui::PlainHandler{&OnPlaced}},
            {.unit = kWindow, .event = gui::kWindowSized, .handler = gui::PlainHandler{&OnSized}},
            {.unit = kWindow, .event = gui::kWindowDestroyed, .handler = gui::PlainHandler{&OnDestroyed}},
            {.unit = kWindow, .event = gui::kWindowCloseRequested, .handler = gui::CloseQueryHandler{&OnCloseRequested}},
            {.unit = kWindow, .event = gui::kWindowCloseAllowed, .handler = gui::CloseQueryHandler{&OnCloseAllowed}},
            {.unit = kButton, .event = gui::kButtonClick, .handler = gui::PlainHandler{&OnClick}},
            {.unit = kList, .event = gui::kListRowPressed, .handler = gui::RowHandler{&OnRowPressed}},
            {.unit = kList, .event = gui::kListRowRightClick, .handler = gui::RowHandler{&OnRowRightClick}},
            {.unit = kCopyItem, .event = gui::kMenuItemChosen, .handler = gui::PlainHandler{&OnCopyChosen}},
            {.unit = kDisabledItem, .event = gui::kMenuItemChosen, .handler = gui::PlainHandler{&OnDisabledChosen}},
        },
    };
}

} // namespace gui_test
