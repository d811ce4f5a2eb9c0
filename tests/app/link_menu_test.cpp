// The list's menu and the copy: which link reaches the clipboard, and the notice.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "tests/app/link_window_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/list_window.h"

namespace app_test {
namespace {

// Every test starts with five links in rows 1 to 5 and row 1 current. The clipboard holds
// "before", so any copy shows as a change. The status label is looked up once for checking the
// notice.
class LinkMenuTest : public LinkWindowTest {
protected:
    void SetUp() override {
        LinkWindowTest::SetUp();
        AddLinks({"http://d/1", "http://d/2", "http://d/3", "http://d/4", "http://d/5"});
        gui::exui_zhixuanzhong_SuperlistboxEx(app::kLinkWindow, app::kLinkList, 1, true);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        status = qobject_cast<QLabel*>(gui::testing::FindUnitWidget(app::kLinkWindow, app::kStatusLabel));
        ASSERT_NE(status, nullptr);
    }
    void TearDown() override {
        // Turns the clipboard's refusal off before the base tear-down, whatever the test set, so a
        // refusing clipboard does not outlive the test that asked for it.
        gui::testing::SetClipboardRefuses(false);
        LinkWindowTest::TearDown();
    }

    // Right-clicks the row; once the pop-up is open, `onPopup` acts on it.
    void RightClick(int row, std::function<void(QMenu&)> onPopup) {
        // The driver is armed before the click so it is ready when the pop-up opens; the item
        // texts it saw are kept for the test to check afterwards.
        test_support::PopupDriver driver(std::move(onPopup));
        driver.Arm();
        RightClickRow(row);
        popupTexts = driver.texts;
    }

    QLabel* status = nullptr;
    QStringList popupTexts;
};

struct CopyCase {
    const char* name;
    int leftPressedRow; // 0: none, row 1 stays current
    int rightClickedRow;
    const char* copied;
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class CopyTest : public LinkMenuTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, CopiesTheCurrentRowsLinkAndShowsTheNoticeForTheWait) {
    const CopyCase& c = GetParam();
    if (c.leftPressedRow > 0) {
        LeftPress(c.leftPressedRow);
    }
    // Made before the right-click so it can record the clipboard and the label while the copy's
    // wait is running, not only after it.
    const test_support::NoticeSampler duringWait(*status);
    RightClick(c.rightClickedRow, &test_support::ChooseFirstItem);
    EXPECT_EQ(popupTexts, QStringList{QStringLiteral("复制链接")});
    EXPECT_EQ(status->text(), QString()); // the choice arrives once the pop-up has closed
    QCoreApplication::processEvents();    // runs the copy with its wait
    EXPECT_EQ(duringWait.clipboard, QString::fromUtf8(c.copied));
    EXPECT_EQ(duringWait.notice, QStringLiteral("复制成功！"));
    EXPECT_EQ(status->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.copied));
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyTest,
                         ::testing::Values(CopyCase{"RightClickedRowIsNotCopied", 0, 3, "http://d/1"},
                                           CopyCase{"LeftPressedRowIsCopied", 3, 5, "http://d/3"}),
                         test_support::CaseName);

TEST_F(LinkMenuTest, DismissedMenuChangesNothing) {
    RightClick(2, [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
    QCoreApplication::processEvents();
    EXPECT_EQ(popupTexts, QStringList{QStringLiteral("复制链接")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(status->text(), QString());
    EXPECT_EQ(CurrentRow(), 1);
}

// Calls the handler directly, with no menu. A refused write leaves "x" on the label and "before"
// on the clipboard, so no notice appears.
TEST_F(LinkMenuTest, RefusingClipboardShowsNoNotice) {
    gui::WriteUnitProperty(app::kLinkWindow, app::kStatusLabel, gui::kPropertyText, core::Text("x"));
    gui::testing::SetClipboardRefuses(true);
    app::OnCopyLinkSelected();
    EXPECT_EQ(status->text(), QStringLiteral("x"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// The pointer is read back after it is placed, so the expected point is wherever the platform put
// it; for example, a pointer at (100,50) puts the pop-up at (103,53). Escape closes the menu so
// nothing is copied.
TEST_F(LinkMenuTest, PopupOpensThreePixelsPastThePointerOwnedByTheWindow) {
    QCursor::setPos(list->viewport()->mapToGlobal(RowCentre(3)));
    const QPoint pointer = QCursor::pos();
    QPoint popupAt;
    const QWidget* owner = nullptr;
    RightClick(3, [&](QMenu& menu) {
        popupAt = menu.pos();
        owner = menu.parentWidget();
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    EXPECT_EQ(popupTexts, QStringList{QStringLiteral("复制链接")});
    EXPECT_EQ(popupAt, pointer + QPoint(3, 3));
    EXPECT_EQ(owner, window);
}

// With no current row the kit gives the column's title ("直链") for row 0; nothing of it may
// reach the clipboard, and no notice is shown.
class NoCurrentRowTest : public LinkMenuTest {
protected:
    void SetUp() override {
        LinkMenuTest::SetUp();
        // A non-empty label, so that either a notice or the label being cleared would show up.
        gui::WriteUnitProperty(app::kLinkWindow, app::kStatusLabel, gui::kPropertyText, core::Text("x"));
    }
    void ExpectNothingCopied() {
        EXPECT_EQ(CurrentRow(), 0);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        EXPECT_EQ(status->text(), QStringLiteral("x"));
    }
};

TEST_F(NoCurrentRowTest, ChoosingCopyOverRowsWithNoneCurrentCopiesNothing) {
    // Writing 0 as the current row leaves the rows in place but none of them current.
    gui::WriteUnitProperty(app::kLinkWindow, app::kLinkList, gui::kPropertyCurrentRow, 0);
    ASSERT_EQ(CurrentRow(), 0);
    RightClick(2, &test_support::ChooseFirstItem);
    EXPECT_EQ(popupTexts, QStringList{QStringLiteral("复制链接")});
    QCoreApplication::processEvents(); // delivers the choice
    ExpectNothingCopied();
}

TEST_F(NoCurrentRowTest, CopyAfterAllRowsWereDeletedCopiesNothing) {
    // Removes every row, then runs the handler with no menu at all.
    gui::exui_shanchuquanbu_SuperlistboxEx(app::kLinkWindow, app::kLinkList);
    app::OnCopyLinkSelected();
    ExpectNothingCopied();
}

// A left press moves the current row to 4 without opening a pop-up, showing a notice or touching
// the clipboard.
TEST_F(LinkMenuTest, LeftPressOnlyMovesTheCurrentRow) {
    LeftPress(4);
    EXPECT_EQ(CurrentRow(), 4);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(status->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

} // namespace
} // namespace app_test
