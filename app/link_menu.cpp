// The link list's context menu and the copy command.
#include "app/link_window.h"
#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"

namespace app {

void OnListRowRightClick(std::int32_t /*row*/, std::int32_t /*second*/) { gui::PopupMenu(kLinkWindow, kLinkMenu); }

// The list has already made the pressed row current; there is nothing more to do.
void OnListRowPressed(std::int32_t /*row*/, std::int32_t /*column*/) {}

void OnCopyLinkSelected() {
    const std::int32_t row = gui::ReadUnitInteger(kLinkWindow, kLinkList, gui::kPropertyCurrentRow);
    // With no current row the kit would give the column's title for row 0, which is no link:
    // nothing is copied and the clipboard keeps what it holds.
    if (row < 1) {
        return;
    }
    const core::Text link = gui::exui_quwenben_SuperlistboxEx(kLinkWindow, kLinkList, row, kLinkColumn);
    if (!gui::SetClipboardText(link)) {
        return;
    }
    gui::WriteUnitProperty(kLinkWindow, kStatusLabel, gui::kPropertyText,
                           core::Text("\xb8\xb4\xd6\xc6\xb3\xc9\xb9\xa6\xa3\xa1")); // 复制成功！
    gui::DelayWithEvents(5000);
    gui::WriteUnitProperty(kLinkWindow, kStatusLabel, gui::kPropertyText, core::Text::Empty());
}

} // namespace app
