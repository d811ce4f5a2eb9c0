// The copy command over links the extract command listed from the test link service: an empty
// link, and the handlers that run nested inside the notice's wait (another copy, "提取", and
// closing the window, which ends the program).
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/link_command_fixture.h"
#include "tests/support/list_window.h"

namespace {

using fixtures::Answer;

const QString kNotice = QStringLiteral("复制成功！");

/// LinkWindow as the program loads it, its list filled by a press of "提取".
class CopyCommandTest : public app_test::LinkCommandTest {
protected:
    void SetUp() override {
        LinkCommandTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        status = UnitWidget<QLabel>(app::kStatusLabel);
        ASSERT_NE(status, nullptr);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    /// Right-clicks the row and chooses "复制链接" in the pop-up; the choice is delivered from
    /// the event loop afterwards. False when no pop-up opened.
    static bool RightClickAndChoose(int row) {
        test_support::PopupDriver driver(&test_support::ChooseFirstItem);
        driver.Arm();
        RightClickRow(row);
        return driver.opened;
    }

    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    static std::string CellLink(int row) { return Cell(row, app::kLinkColumn); }

    QLabel* status = nullptr;
};

TEST_F(CopyCommandTest, EmptyLinkLeavesAnEmptyTextAndShowsTheNotice) {
    service->SetAnswer(Answer::Body(200, R"({"links":{"a.zip":["","http://d/2"]}})"));
    Press();
    ASSERT_EQ(CurrentRow(), 1);
    ASSERT_EQ(CellLink(1), "");
    ASSERT_EQ(CellLink(2), "http://d/2");

    const test_support::NoticeSampler duringWait(*status);
    ASSERT_TRUE(RightClickAndChoose(2));
    QCoreApplication::processEvents(); // runs the copy with its wait

    EXPECT_EQ(duringWait.notice, kNotice);
    EXPECT_EQ(duringWait.clipboard, QString());
    EXPECT_EQ(Clipboard(), QString());
    EXPECT_EQ(status->text(), QString());
}

// A copy two seconds into another one's wait: the notice stays past the first wait's end,
// until 5000 ms after the second copy; the second clears the label, then the first once more.
TEST_F(CopyCommandTest, SecondCopyKeepsTheNoticeUntilItsOwnWaitEnds) {
    service->SetAnswer(Answer::Body(200, R"({"links":{"a.zip":["http://d/1","http://d/2","http://d/3","http://d/4"]}})"));
    Press();
    ASSERT_EQ(CurrentRow(), 1);

    QElapsedTimer clock;
    bool secondOpened = false;
    qint64 secondChosenAt = -1;
    qint64 secondEndedAt = -1;
    QString afterSecond;
    QString clipboardAfterSecond;
    qint64 sampledAt = -1;
    QString sampled;
    QTimer::singleShot(2000, [&] {
        LeftPress(3);
        secondOpened = RightClickAndChoose(4);
        secondChosenAt = clock.elapsed();
        QCoreApplication::processEvents(); // the second copy runs here, inside the first's wait
        secondEndedAt = clock.elapsed();
        afterSecond = status->text();
        clipboardAfterSecond = Clipboard();
        // Only a write by the first handler can replace this.
        gui::WriteUnitProperty(app::kLinkWindow, app::kStatusLabel, gui::kPropertyText, core::Text("x"));
    });
    // Past the first wait's end, within the second's.
    QTimer::singleShot(6000, [&] {
        sampledAt = clock.elapsed();
        sampled = status->text();
    });
    clock.start();
    ASSERT_TRUE(RightClickAndChoose(2));
    QCoreApplication::processEvents(); // the first copy, with everything nested in its wait

    ASSERT_TRUE(secondOpened);
    EXPECT_EQ(clipboardAfterSecond, QStringLiteral("http://d/3"));
    ASSERT_GT(sampledAt, 5000);
    ASSERT_LT(sampledAt, secondEndedAt) << "the sample came after the second wait";
    EXPECT_EQ(sampled, kNotice);
    EXPECT_GE(secondEndedAt - secondChosenAt, 5000);
    EXPECT_EQ(afterSecond, QString());
    EXPECT_EQ(status->text(), QString());
    EXPECT_EQ(Clipboard(), QStringLiteral("http://d/3"));
}

// "提取" during the wait runs at once: the list is refilled with row 1 current while the
// notice stays; it goes only when the wait ends.
TEST_F(CopyCommandTest, ExtractDuringTheWaitRefillsTheListWhileTheNoticeStays) {
    service->SetAnswer(Answer::Body(200, R"({"links":{"a.zip":["http://d/a1","http://d/a2","http://d/a3"]}})"));
    Press();
    LeftPress(3);
    ASSERT_EQ(CurrentRow(), 3);

    QElapsedTimer clock;
    qint64 extractEndedAt = -1;
    std::int32_t rowsAfterExtract = -1;
    std::int32_t currentAfterExtract = -1;
    std::string firstLinkAfterExtract;
    std::string keyAfterExtract;
    QString noticeAfterExtract;
    QTimer::singleShot(1000, [&] {
        service->SetAnswer(Answer::Body(200, R"({"links":{"b.zip":["http://d/b1","http://d/b2"]}})"));
        Press();
        extractEndedAt = clock.elapsed();
        rowsAfterExtract = list->model()->rowCount();
        currentAfterExtract = CurrentRow();
        firstLinkAfterExtract = CellLink(1);
        keyAfterExtract = Label();
        noticeAfterExtract = status->text();
    });
    clock.start();
    ASSERT_TRUE(RightClickAndChoose(1));
    QCoreApplication::processEvents();
    const qint64 copyEndedAt = clock.elapsed();

    EXPECT_TRUE(service->WaitForRequests(2, std::chrono::seconds(1)));
    ASSERT_GT(extractEndedAt, 0) << "the press did not run inside the wait";
    EXPECT_EQ(rowsAfterExtract, 2);
    EXPECT_EQ(currentAfterExtract, 1);
    EXPECT_EQ(firstLinkAfterExtract, "http://d/b1");
    EXPECT_EQ(keyAfterExtract, "b.zip");
    EXPECT_EQ(noticeAfterExtract, kNotice);
    EXPECT_GE(copyEndedAt, 5000);
    EXPECT_EQ(status->text(), QString());
    EXPECT_EQ(Clipboard(), QStringLiteral("http://d/a3"));
}

// The program's own start-up in a child process: the window is closed one second into the
// notice's wait.
TEST(CopyCommandLifecycleTest, ClosingTheWindowDuringTheWaitEndsTheProgramAtOnce) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(COPY_CLOSE_CHILD), QStringList());
    ASSERT_TRUE(child.waitForFinished(20000)) << "the child did not end";
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << errors.toStdString();
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
    // The wait never returned: the label was not cleared and the link stayed on the clipboard.
    EXPECT_EQ(lines[0], QStringLiteral("copying"));
    EXPECT_EQ(lines[1], QStringLiteral("label at the end=复制成功！"));
    EXPECT_EQ(lines[2], QStringLiteral("clipboard at the end=http://d/1"));
    ASSERT_TRUE(lines[3].startsWith(QStringLiteral("ended after ms=")));
    EXPECT_LT(lines[3].mid(15).toInt(), 5000);
    EXPECT_EQ(lines[4], QString());
}

} // namespace
