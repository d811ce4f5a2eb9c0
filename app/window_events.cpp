// LinkWindow's own events: completing the window once it exists, and ending with it.
#include "app/link_window.h"
#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "resources/pictures.h"

namespace app {
namespace {

// The background is one of the program's constants: made once and never released.
const core::ByteArray& BackgroundPicture() {
    static const core::ByteArray picture(resources::BackgroundPicture().data(), resources::BackgroundPicture().size());
    return picture;
}

} // namespace

void OnWindowCreated() {
    gui::WriteUnitProperty(kLinkWindow, kWindowSkin, gui::kPropertyPicture, BackgroundPicture());
    gui::exui_charulie_SuperlistboxEx(kLinkWindow, kLinkList, kNumberColumn, 70, core::Text("\xd0\xf2\xba\xc5"), // 序号
                                      {{6, 0}, {9, 1}, {10, 1}, {11, 3}, {12, 16}});
    gui::exui_charulie_SuperlistboxEx(kLinkWindow, kLinkList, kLinkColumn, 615, core::Text("\xd6\xb1\xc1\xb4"), // 直链
                                      {{6, 0}, {7, 20}, {8, 20}, {9, 1}, {10, 1}, {11, 2}, {12, 2}});
    gui::exui_shuaxin_SuperlistboxEx(kLinkWindow, kLinkList);
    gui::WriteUnitProperty(kLinkWindow, kLinkList, gui::kPropertyListSetting24, 200);
}

void OnWindowDestroyed() { gui::EndProgram(0); }

} // namespace app
