// Loads the real LinkWindow on the offscreen platform, noting what it held when first shown.
#pragma once

#include <QTest>
#include <QTreeView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/link_window.h"
#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "tests/support/list_window.h"
#include "tests/support/loaded_window.h"

namespace app_test {

/// What the window held at the moment it was first shown.
struct FirstSight {
    // Stays -1 when the list widget is not found or the window is never shown.
    int columns = -1;
    // True only when the skin's picture property holds a byte array with at least one byte.
    bool picture = false;
};

// An application-wide event filter: it fills in `seen` on the window's first Show and never
// changes it afterwards.
class FirstSightWatcher : public QObject {
public:
    FirstSight seen;
    bool shown = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // `shown` makes sure only the first Show of this window is recorded; Show events for any
        // other object are ignored.
        if (!shown && event->type() == QEvent::Show && object == gui::testing::FindWindowWidget(app::kLinkWindow)) {
            shown = true;
            auto* list = test_support::WindowHelpers<app::kLinkWindow>::UnitWidget<QTreeView>(app::kLinkList);
            seen.columns = list ? list->model()->columnCount() : -1;
            const gui::PropertyValue picture =
                gui::ReadUnitProperty(app::kLinkWindow, app::kWindowSkin, gui::kPropertyPicture);
            const auto* bytes = std::get_if<core::ByteArray>(&picture);
            seen.picture = bytes != nullptr && bytes->Size() > 0;
        }
        // Returns false every time, so each event still reaches its target unchanged.
        return false;
    }
};

class LinkWindowTest : public ::testing::Test, protected test_support::ListHelpers<app::kLinkWindow, app::kLinkList> {
protected:
    void SetUp() override {
        // The filter is installed only while the window loads, so it catches the Show that loading
        // causes and no later event.
        qApp->installEventFilter(&watcher);
        window = test_support::LoadShownWindow(app::LinkWindowDefinition());
        qApp->removeEventFilter(&watcher);
        ASSERT_NE(window, nullptr);
        list = UnitWidget<QTreeView>(app::kLinkList);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { gui::testing::ResetRuntime(); }

    // Each link goes into a new row: column 1 gets the row index the kit returned, shown as text,
    // and column 2 gets the link itself.
    void AddLinks(std::initializer_list<const char*> links) {
        for (const char* link : links) {
            const std::int32_t row = gui::exui_jiaruxiangmu_SuperlistboxEx(app::kLinkWindow, app::kLinkList);
            gui::exui_zhiwenben_SuperlistboxEx(app::kLinkWindow, app::kLinkList, row, 1, core::ToText(row));
            gui::exui_zhiwenben_SuperlistboxEx(app::kLinkWindow, app::kLinkList, row, 2, core::Text(link));
        }
    }

    FirstSightWatcher watcher;
    QWidget* window = nullptr;
    QTreeView* list = nullptr;
};

} // namespace app_test
