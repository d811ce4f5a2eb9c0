// The runtime's services to handlers: the pop-up menu, the clipboard and the wait.
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>


#include "tests/gui/runtime_fixture.h"
#include "tests/support/list_window.h"

namespace gui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test_support::PopupDriver;

using PopupMenuTest = RuntimeTest;

TEST_F(PopupMenuTest, ChosenItemIsDeliveredAfterThePopupHasClosed) {
    Log().clear();
    PopupDriver driver(&test_support::ChooseFirstItem);
    // Armed before the call, so the driver handles the menu while it is open: it records the texts
    // and position and chooses the first item.
    driver.Arm();
    gui::PopupMenu(kWindow, kMenu, 100, 120);
    ASSERT_TRUE(driver.opened);
    EXPECT_EQ(driver.texts, QStringList({QStringLiteral("复制链接"), QStringLiteral("disabled (disabled)")}));
    EXPECT_EQ(driver.position, QPoint(100, 120));
    // When PopupMenu returns, the popup is closed and nothing has been delivered yet. The chosen
    // item's handler runs on the next turn of the event loop.
    EXPECT_THAT(Log(), IsEmpty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_THAT(Log(), ElementsAre("copy chosen"));
}

TEST_F(PopupMenuTest, DismissedPopupDeliversNothing) {
    Log().clear();
    // Escape dismisses the menu; even after events are processed, nothing is delivered.
    PopupDriver driver([](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
    driver.Arm();
    gui::PopupMenu(kWindow, kMenu);
    ASSERT_TRUE(driver.opened);
    QCoreApplication::processEvents();
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(PopupMenuTest, PopupStandsThreePixelsPastThePointerUnlessGiven) {
    const QPoint pointer = QCursor::pos();
    PopupDriver driver([](QMenu& menu) { menu.close(); });
    driver.Arm();
    // With x omitted and y given, x is the pointer's x plus 3, while y is used as given.
    gui::PopupMenu(kWindow, kMenu, std::nullopt, 200);
    ASSERT_TRUE(driver.opened);
    EXPECT_EQ(driver.position, QPoint(pointer.x() + 3, 200));
}

TEST_F(PopupMenuTest, ItemWithoutSubItemsShowsNothing) {
    PopupDriver driver([](QMenu& menu) { menu.close(); });
    driver.Arm();
    // Neither an item without sub-items nor a plain item opens a popup, so the driver is never
    // called.
    gui::PopupMenu(kWindow, kEmptyMenu);
    gui::PopupMenu(kWindow, kCopyItem);
    QCoreApplication::processEvents();
    EXPECT_FALSE(driver.opened);
}

class ClipboardTest : public RuntimeTest {
protected:
    void TearDown() override {
        // Runs before the base teardown, so a later test does not inherit a clipboard that
        // refuses.
        gui::testing::SetClipboardRefuses(false);
        RuntimeTest::TearDown();
    }
};

TEST_F(ClipboardTest, GbkTextArrivesAsPlainUnicodeTextAlone) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The GBK text replaces the earlier content and is offered as text/plain alone.
    EXPECT_TRUE(gui::SetClipboardText(core::Text("http://d/\xd6\xb1\xc1\xb4?a=1")));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("http://d/直链?a=1"));
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
}

TEST_F(ClipboardTest, EmptyTextLeavesAnEmptyClipboardText) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Setting an empty text succeeds and leaves the clipboard text empty.
    EXPECT_TRUE(gui::SetClipboardText(core::Text::Empty()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_F(ClipboardTest, RefusingClipboardKeepsItsContent) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    gui::testing::SetClipboardRefuses(true);
    // A refused write returns false and leaves the earlier text in place.
    EXPECT_FALSE(gui::SetClipboardText(core::Text("after")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

using DelayTest = RuntimeTest;

TEST_F(DelayTest, NothingOrLessReturnsWithoutHandlingEvents) {
    for (std::int32_t milliseconds : {0, -5}) {
        bool handled = false;
        QTimer::singleShot(0, [&handled] { handled = true; });
        // A zero or negative wait returns before the pending zero-delay timer fires.
        gui::DelayWithEvents(milliseconds);
        EXPECT_FALSE(handled) << milliseconds;
        // Delivers that timer, so the next pass starts with nothing pending.
        QCoreApplication::processEvents();
    }
}

TEST_F(DelayTest, WaitsAtLeastTheTimeWhileEventsAreHandled) {
    bool handled = false;
    QTimer::singleShot(10, [&handled] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    gui::DelayWithEvents(120);
    EXPECT_GE(clock.elapsed(), 120);
    // The timer at 10 ms fires during the 120 ms wait, so events are handled while waiting.
    EXPECT_TRUE(handled);
}

TEST_F(DelayTest, WaitStartedInsideAWaitEndsFirst) {
    std::vector<std::string> order;
    QTimer::singleShot(10, [&order] {
        gui::DelayWithEvents(100);
        order.push_back("inner");
    });
    // The inner 100 ms wait starts at 10 ms, inside this 30 ms one. This wait can return only
    // after the inner one has, even though its own time runs out first.
    gui::DelayWithEvents(30);
    order.push_back("outer");
    EXPECT_THAT(order, ElementsAre("inner", "outer"));
}

TEST_F(DelayTest, HandlersRunInsideTheWait) {
    Log().clear();
    // The click arrives while the 50 ms wait is in progress, and the button's handler logs it
    // then.
    QTimer::singleShot(10, [] { QTest::mouseClick(UnitWidget<QPushButton>(kButton), Qt::LeftButton); });
    gui::DelayWithEvents(50);
    EXPECT_THAT(Log(), ElementsAre("click"));
}

} // namespace
} // namespace gui_test
