// The pop-up menu of a top-level menu item's sub-items.
#include <QCursor>
#include <QMenu>

#include "platform/gui/form_window.h"
#include "platform/gui/text_edge.h"

namespace gui {

void PopupMenu(WindowId window, MenuItemId item, std::optional<std::int32_t> x, std::optional<std::int32_t> y) {
    const WindowDefinition* definition = detail::FindDefinition(window);
    detail::FormWindow* owner = detail::FindWindow(window);
    if (definition == nullptr || owner == nullptr) {
        return;
    }
    const auto& items = definition->menu;
    // Only a top-level (level 0) entry matches, so a sub-item's id finds nothing and shows no
    // menu.
    auto top = std::find_if(items.begin(), items.end(),
                            [item](const MenuItemDefinition& entry) { return entry.id == item && entry.level == 0; });
    if (top == items.end()) {
        return;
    }
    QMenu menu(owner);
    // The sub-items are the entries directly after the top item with a level above 0; the next
    // top-level entry ends them, so levels 0,1,1,0 give two sub-items.
    for (auto sub = std::next(top); sub != items.end() && sub->level > 0; ++sub) {
        if (!sub->shown) {
            continue;
        }
        QAction* action = menu.addAction(detail::ToQString(sub->text));
        action->setEnabled(!sub->disabled);
        action->setData(QVariant::fromValue(sub->id));
    }
    // Hidden sub-items were skipped, so a top item with only hidden sub-items shows nothing.
    if (menu.isEmpty()) {
        return;
    }
    // Each given coordinate replaces only its own axis of the default position.
    QPoint at = QCursor::pos() + QPoint(3, 3);
    if (x) {
        at.setX(*x);
    }
    if (y) {
        at.setY(*y);
    }
    const QAction* chosen = menu.exec(at);
    if (chosen == nullptr) {
        return;
    }
    // The choice is delivered as a command to the window, after the pop-up has gone.
    const MenuItemId chosenId = chosen->data().value<MenuItemId>();
    // The command is queued with the owner as its context, so Qt drops it if the window is
    // destroyed first.
    QMetaObject::invokeMethod(
        owner, [window, chosenId] { detail::RaiseEvent(window, chosenId, kMenuItemChosen); }, Qt::QueuedConnection);
}

} // namespace gui
