// The runtime's window: loading, units built from the definition, properties, closing.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QAbstractButton>
#include <QBuffer>
#include <QImage>

#include <string>

#include "platform/com/com.h"
#include "tests/gui/runtime_fixture.h"

namespace gui_test {
namespace {

using ::testing::ElementsAre;

// The log must hold exactly these three entries in this order: both the created and placed
// handlers ran while the window was hidden, yet it is visible by the time the test body runs.
TEST_F(RuntimeTest, CreatedRunsBeforeTheWindowIsShownThenPlacedAndSized) {
    EXPECT_THAT(Log(), ElementsAre("created visible=0", "placed visible=0", "sized"));
    EXPECT_TRUE(window->isVisible());
}

// A second InitializeRuntime with another definition leaves the count at 1 rather than raising it
// to 2, and only ResetRuntime brings it to 0.
TEST_F(RuntimeTest, HoldsOneOleInitialisationOfTheGuiThread) {
    EXPECT_EQ(com::InitializationCount(), 1U);
    const gui::WindowDefinition again = TestWindow();
    gui::InitializeRuntime({&again, 1});
    EXPECT_EQ(com::InitializationCount(), 1U);
    gui::testing::ResetRuntime();
    EXPECT_EQ(com::InitializationCount(), 0U);
}

// Registering the class with nullptr first makes creation fail, so the later success can only come
// from InitializeRuntime registering the engine again. Pattern "b" on "abc" then gives a Count of
// 1.
TEST_F(RuntimeTest, RegistersTheEngineClassAtStart) {
    com::RegisterClass(com::kRegExpProgId, nullptr);
    com::ComObject engine;
    ASSERT_FALSE(com::ComObjectCreate(engine, com::kRegExpProgId));
    const gui::WindowDefinition again = TestWindow();
    gui::InitializeRuntime({&again, 1});
    ASSERT_TRUE(com::ComObjectCreate(engine, com::kRegExpProgId));
    EXPECT_TRUE(com::ComWriteProperty(engine, "Pattern", com::Variant(std::u16string(u"b"))));
    const com::Variant subject(std::u16string(u"abc"));
    const com::ComObject matches = com::ComCallObjectMethod(engine, "Execute", {subject});
    EXPECT_EQ(com::ComReadNumberProperty(matches, "Count"), 1.0);
}

// Integer halves of the spare space: on a 1920×1080 screen the window sits at x = (1920−400)/2 =
// 760 and y = (1080−300)/2 = 390.
TEST_F(RuntimeTest, WindowIsCentredOnTheScreenNotAtItsStoredPosition) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->geometry(), QRect((screen.width() - 400) / 2, (screen.height() - 300) / 2, 400, 300));
}

// The skin unit's text is "Title\r\n"; the window title drops the trailing CR LF.
TEST_F(RuntimeTest, SkinMakesAFramelessWindowTitledWithoutLineBreak) {
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Title"));
}

// The family set is 宋体, but QFontInfo reports the face Qt actually resolved, so the last check
// depends on the fonts installed where the tests run.
TEST_F(RuntimeTest, UnitsStandAtTheirGeometryWithTheirTextInUnicode) {
    auto* label = UnitWidget<QLabel>(kLabel);
    auto* edit = UnitWidget<QLineEdit>(kEdit);
    auto* button = UnitWidget<QPushButton>(kButton);
    ASSERT_TRUE(label && edit && button);
    EXPECT_EQ(label->geometry(), QRect(10, 40, 100, 20));
    EXPECT_EQ(label->text(), QStringLiteral("百度"));
    EXPECT_EQ(button->text(), QStringLiteral("提取"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(label->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("AR PL UMing CN"));
}

// The read must equal the written bytes even though 0xff cannot pass through GBK and back, so the
// text property keeps the bytes as written. The widget itself shows the decoded text, with 0x80 as
// €.
TEST_F(RuntimeTest, TextPropertyGivesBackTheBytesWritten) {
    // 0x80 is GBK's euro sign; 0xff is no GBK byte at all and cannot survive a round trip.
    const core::Text written("\xb8\xb4\xd6\xc6 \x80 \xff!");
    for (gui::UnitId unit : {kLabel, kEdit, kButton}) {
        gui::WriteUnitProperty(kWindow, unit, gui::kPropertyText, written);
        EXPECT_EQ(gui::ReadUnitText(kWindow, unit, gui::kPropertyText), written) << std::hex << unit;
    }
    EXPECT_EQ(UnitWidget<QLabel>(kLabel)->text().left(4), QStringLiteral("复制 €"));
}

// 密 arrives as a key event carrying only text, and reading the property gives its GBK bytes C3 DC
// after "ab".
TEST_F(RuntimeTest, TypedTextIsReadAsGbk) {
    auto* edit = UnitWidget<QLineEdit>(kEdit);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("密"), Qt::NoModifier);
    EXPECT_EQ(gui::ReadUnitText(kWindow, kEdit, gui::kPropertyText), core::Text("ab\xc3\xdc"));
}

// A value of the wrong type is dropped, so the label keeps its definition text. Reads of an
// unknown unit, an unknown window, or a property the unit lacks all give monostate.
TEST_F(RuntimeTest, WrongKindOfValueOrUnknownUnitChangesNothing) {
    gui::WriteUnitProperty(kWindow, kLabel, gui::kPropertyText, 5);
    gui::WriteUnitProperty(kWindow, kList, gui::kPropertyCurrentRow, core::Text("1"));
    EXPECT_EQ(gui::ReadUnitText(kWindow, kLabel, gui::kPropertyText), core::Text("\xb0\xd9\xb6\xc8"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(gui::ReadUnitProperty(kWindow, 0x1234, gui::kPropertyText)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(gui::ReadUnitProperty(0x1234, kLabel, gui::kPropertyText)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(gui::ReadUnitProperty(kWindow, kLabel, gui::kPropertyCurrentRow)));
}

// A 64×64 red PNG is built in memory; the property gives back the same bytes, and the grabbed
// window is red at half its width, 70 pixels down.
TEST_F(RuntimeTest, SkinKeepsItsPictureAndDrawsIt) {
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const core::ByteArray picture(png.constData(), static_cast<std::size_t>(png.size()));

    gui::WriteUnitProperty(kWindow, kSkin, gui::kPropertyPicture, picture);

    EXPECT_EQ(std::get<core::ByteArray>(gui::ReadUnitProperty(kWindow, kSkin, gui::kPropertyPicture)), picture);
    const QImage drawn = window->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(window->width() / 2, 70), QColor(Qt::red));
}

// The title bar's close button, found by object name, leads through both close queries to the
// destroyed event, just as window->close() does.
TEST_F(RuntimeTest, TitleBarCloseButtonSendsTheOrdinaryCloseRequest) {
    Log().clear();
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
    EXPECT_THAT(Log(), ElementsAre("close-requested", "close-allowed", "destroyed"));
}

TEST_F(RuntimeTest, TitleBarMaximisesRestoresAndMinimises) {
    auto* maximise = window->findChild<QAbstractButton*>(QStringLiteral("maximise"));
    ASSERT_NE(maximise, nullptr);
    QTest::mouseClick(maximise, Qt::LeftButton);
    EXPECT_TRUE(window->isMaximized());
    QTest::mouseClick(maximise, Qt::LeftButton);
    EXPECT_FALSE(window->isMaximized());
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("minimise")), Qt::LeftButton);
    EXPECT_TRUE(window->isMinimized());
}

// Pressing at (100,10) and releasing at (130,30) moves the window by the same offset, (30,20).
TEST_F(RuntimeTest, DraggingTheTitleBarMovesTheWindow) {
    auto* bar = window->findChild<QWidget*>(QStringLiteral("titleBar"));
    ASSERT_NE(bar, nullptr);
    const QPoint before = window->pos();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(bar, QPoint(130, 30));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(130, 30));
    EXPECT_EQ(window->pos(), before + QPoint(30, 20));
}

TEST_F(RuntimeTest, ButtonClickRaisesItsEvent) {
    QTest::mouseClick(UnitWidget<QPushButton>(kButton), Qt::LeftButton);
    EXPECT_THAT(Log(), ::testing::Contains("click"));
}

// The destroyed entry is logged during close(), but the widget is only gone from the runtime's
// lookup after pending events are processed.
TEST_F(RuntimeTest, AllowedCloseAsksBothQueriesThenDestroys) {
    Log().clear();
    EXPECT_TRUE(window->close());
    EXPECT_THAT(Log(), ElementsAre("close-requested", "close-allowed", "destroyed"));
    QCoreApplication::processEvents();
    EXPECT_EQ(gui::testing::FindWindowWidget(kWindow), nullptr);
}

// allowClose is a global and is not restored here. The refusal stops at the first query, close()
// returns false, and the window is still visible after events are processed.
TEST_F(RuntimeTest, RefusedCloseKeepsTheWindow) {
    Log().clear();
    allowClose = false;
    EXPECT_FALSE(window->close());
    EXPECT_THAT(Log(), ElementsAre("close-requested"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace gui_test
