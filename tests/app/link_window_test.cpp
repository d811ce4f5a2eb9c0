// LinkWindow as the user first sees it: its units, the list's columns, the picture.
#include <QAbstractButton>
#include <QBuffer>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "tests/app/link_window_fixture.h"
#include "resources/pictures.h"
#include "tests/support/case_name.h"

namespace app_test {
namespace {

// One row of the unit table. `kind` is a Qt class name checked with inherits(), so a subclass also
// passes. `text` is compared as UTF-8. `songti` records whether the definition sets a font of its
// own.
struct UnitCase {
    const char* name;
    gui::UnitId id;
    const char* kind;
    QRect geometry;
    const char* text;
    bool songti;
};

// Makes gtest print only the case name instead of dumping the struct's bytes.
void PrintTo(const UnitCase& c, std::ostream* out) { *out << c.name; }

class LinkWindowUnitTest : public LinkWindowTest, public ::testing::WithParamInterface<UnitCase> {};

// Each case checks five things in turn: the widget's class, its geometry in parent coordinates,
// its text, whether its definition carries a font, and the font it ends up with.
TEST_P(LinkWindowUnitTest, StandsAtItsPlaceWithItsTextAndFont) {
    const UnitCase& c = GetParam();
    QWidget* unit = gui::testing::FindUnitWidget(app::kLinkWindow, c.id);
    ASSERT_NE(unit, nullptr);
    // The streamed class name shows in the failure message when the kind does not match.
    EXPECT_TRUE(unit->inherits(c.kind)) << unit->metaObject()->className();
    EXPECT_EQ(unit->geometry(), c.geometry);
    // Widgets that are not a label, line edit or push button (the QTreeView case) leave the text
    // empty, so their cases must expect "".
    QString text;
    if (auto* label = qobject_cast<QLabel*>(unit)) {
        text = label->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(unit)) {
        text = edit->text();
    } else if (auto* button = qobject_cast<QPushButton*>(unit)) {
        text = button->text();
    }
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    // Units without a font of their own take the kit's, which is 宋体 at 12 as well.
    const auto& units = app::LinkWindowDefinition().units;
    // Looks the unit up in the window definition by id. ASSERT_NE stops the test before the
    // iterator is dereferenced if no definition has that id.
    const auto definition = std::find_if(units.begin(), units.end(), [&c](const auto& u) { return u.id == c.id; });
    ASSERT_NE(definition, units.end());
    EXPECT_EQ(definition->font.has_value(), c.songti);
    // This holds for units with their own font and units without one, so both paths must produce
    // the same family at pixel size 12.
    EXPECT_EQ(unit->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(unit->font().pixelSize(), 12);
}

// ShareUrlEdit and LinkList are the two units whose definitions have no font, so they exercise the
// default-font path.
INSTANTIATE_TEST_SUITE_P(
    Units, LinkWindowUnitTest,
    ::testing::Values(UnitCase{"ShareUrlLabel", app::kShareUrlLabel, "QLabel", {16, 48, 96, 32}, "百度网盘地址：", true},
                      UnitCase{"ShareUrlEdit", app::kShareUrlEdit, "QLineEdit", {112, 48, 216, 32}, "", false},
                      UnitCase{"PasswordLabel", app::kPasswordLabel, "QLabel", {361, 49, 48, 32}, "密码：", true},
                      UnitCase{"PasswordEdit", app::kPasswordEdit, "QLineEdit", {424, 48, 96, 32}, "", true},
                      UnitCase{"ExtractButton", app::kExtractButton, "QPushButton", {544, 48, 128, 32}, "提取", true},
                      UnitCase{"LinksKeyLabel", app::kLinksKeyLabel, "QLabel", {16, 88, 320, 16}, "", true},
                      UnitCase{"StatusLabel", app::kStatusLabel, "QLabel", {592, 88, 88, 16}, "", true},
                      UnitCase{"LinkList", app::kLinkList, "QTreeView", {0, 104, 696, 376}, "", false}),
    test_support::CaseName);

TEST_F(LinkWindowTest, WindowIsCentredFramelessAndTitled) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The integer halves centre the window: on a 1920x1080 screen x = (1920 - 694) / 2 = 613 and y
    // = (1080 - 483) / 2 = 298.
    EXPECT_EQ(window->geometry(), QRect((screen.width() - 694) / 2, (screen.height() - 483) / 2, 694, 483));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("灵犀盒    by：墨川"));
}

TEST_F(LinkWindowTest, PictureAndColumnsAreInPlaceBeforeTheWindowIsFirstShown) {
    // The watcher records what it saw at the moment of first show, so the column count and picture
    // must already be set by then. ASSERT stops here if the window was never shown.
    ASSERT_TRUE(watcher.shown);
    EXPECT_EQ(watcher.seen.columns, 2);
    EXPECT_TRUE(watcher.seen.picture);
}

TEST_F(LinkWindowTest, SkinHoldsTheBackgroundConstant) {
    const std::span<const std::uint8_t> background = resources::BackgroundPicture();
    // The embedded background bytes are copied into a ByteArray so they can be compared byte for
    // byte with the skin's picture property.
    const core::ByteArray expected(background.data(), background.size());
    // std::get throws if the property does not hold a ByteArray, and gtest reports that as a
    // failure.
    EXPECT_EQ(std::get<core::ByteArray>(gui::ReadUnitProperty(app::kLinkWindow, app::kWindowSkin, gui::kPropertyPicture)),
              expected);
}

TEST_F(LinkWindowTest, ListHasTheTwoColumnsAndNoRows) {
    // ASSERT rather than EXPECT, so the header reads for sections 0 and 1 below are only made when
    // both sections exist.
    ASSERT_EQ(list->model()->columnCount(), 2);
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("直链"));
    // The two widths add up to 685, a little less than the list's 696.
    EXPECT_EQ(list->header()->sectionSize(0), 70);
    EXPECT_EQ(list->header()->sectionSize(1), 615);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(gui::ReadUnitInteger(app::kLinkWindow, app::kLinkList, gui::kPropertyListSetting24), 200);
}

TEST_F(LinkWindowTest, ColumnsKeepTheirOptions) {
    const gui::ColumnOptions number{{6, 0}, {9, 1}, {10, 1}, {11, 3}, {12, 16}};
    const gui::ColumnOptions link{{6, 0}, {7, 20}, {8, 20}, {9, 1}, {10, 1}, {11, 2}, {12, 2}};
    // The options are read with column numbers 1 and 2, while the header checks above use sections
    // 0 and 1.
    EXPECT_EQ(gui::testing::ListColumnOptions(app::kLinkWindow, app::kLinkList, 1), number);
    EXPECT_EQ(gui::testing::ListColumnOptions(app::kLinkWindow, app::kLinkList, 2), link);
}

TEST_F(LinkWindowTest, PasswordIsShownAsTyped) {
    // qobject_cast gives null if the unit is not a QLineEdit, and the ASSERT then stops before it
    // is used.
    auto* password = qobject_cast<QLineEdit*>(gui::testing::FindUnitWidget(app::kLinkWindow, app::kPasswordEdit));
    ASSERT_NE(password, nullptr);
    password->setFocus();
    // Typing through key events exercises the edit as a user would. The text is then checked both
    // as displayed and as read back through the unit layer.
    QTest::keyClicks(password, QStringLiteral("ab12"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(password->displayText(), QStringLiteral("ab12"));
    EXPECT_EQ(gui::ReadUnitText(app::kLinkWindow, app::kPasswordEdit, gui::kPropertyText), core::Text("ab12"));
}

// ---- The title bar draws its pictures as they were made ---------------------------------------

// Every image of the icon file put into one QIcon: what the window icon must draw like.
QIcon WholeIconFile() {
    // Copies the embedded icon bytes into a read-only buffer so QImageReader can walk each image
    // in the file.
    const std::span<const std::uint8_t> file = resources::WindowIcon();
    QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QIcon icon;
    // Stops after imageCount() images, or earlier at the first index jumpToImage refuses. Each
    // image read becomes one pixmap, so the QIcon picks among the file's own sizes.
    for (int index = 0; index < reader.imageCount() && reader.jumpToImage(index); ++index) {
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// Paints the icon centred into a transparent image of exactly the requested size. This compares
// how QIcon chooses and scales pixmaps, including the Disabled look it derives.
QImage Painted(const QIcon& icon, QSize size, QIcon::Mode mode) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}

// The title bar paints the window icon at 16; the window manager may take any size.
TEST_F(LinkWindowTest, WindowIconDrawsEverySizeAsTheWholeIconFileWould) {
    const QIcon expected = WholeIconFile();
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Requires all four images of the file to have loaded. Without this, two icons that both lost
    // images could still compare equal.
    ASSERT_EQ(expected.availableSizes().size(), 4);
    EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
    // The sides fall below, between and above the stored sizes, so both the choice of pixmap and
    // the scaling are checked.
    for (const int side : {8, 16, 20, 32, 40, 48, 64, 128, 200}) {
        const QSize size(side, side);
        EXPECT_EQ(icon.actualSize(size), expected.actualSize(size)) << side;
        EXPECT_EQ(icon.pixmap(size).toImage(), expected.pixmap(size).toImage()) << side;
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            EXPECT_EQ(Painted(icon, size, mode), Painted(expected, size, mode)) << side << " mode " << mode;
        }
    }
}

// `object` is the button's objectName. `maximised` shows the window maximised first. `pictures`
// picks the picture set the button should draw.
struct TitleButtonCase {
    const char* name;
    const char* object;
    bool maximised;
    resources::TitleButton pictures;
};

void PrintTo(const TitleButtonCase& c, std::ostream* out) { *out << c.name; }

class TitleButtonTest : public LinkWindowTest, public ::testing::WithParamInterface<TitleButtonCase> {};

TEST_P(TitleButtonTest, DrawsThePictureOfItsState) {
    const TitleButtonCase& c = GetParam();
    // Once the window is maximised, the "maximise" button is expected to draw the Restore
    // pictures.
    if (c.maximised) {
        window->showMaximized();
    }
    auto* button = window->findChild<QAbstractButton*>(QString::fromUtf8(c.object));
    ASSERT_NE(button, nullptr);
    // Builds the expected image: the button's size filled with its palette's Window colour, so the
    // picture's transparent parts match the grabbed background, then the picture smooth-scaled
    // over the whole button.
    const auto expected = [button](std::span<const std::uint8_t> file) {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(button->palette().color(QPalette::Window));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(image.rect(), QImage::fromData(file.data(), static_cast<int>(file.size())));
        return image;
    };
    const auto drawn = [button] {
        // Converting to the same format as the expected image makes == compare pixels rather than
        // fail on differing formats.
        return button->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    using resources::ButtonState;
    // Setting WA_UnderMouse by hand stands in for hovering without moving the pointer. setDown
    // while hovered gives the pressed state, and clearing both at the end checks the button
    // returns to Normal.
    button->setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_EQ(drawn(), expected(resources::TitleButtonPicture(c.pictures, ButtonState::Normal)));
    button->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(drawn(), expected(resources::TitleButtonPicture(c.pictures, ButtonState::Hover)));
    button->setDown(true);
    EXPECT_EQ(drawn(), expected(resources::TitleButtonPicture(c.pictures, ButtonState::Pressed)));
    button->setDown(false);
    button->setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_EQ(drawn(), expected(resources::TitleButtonPicture(c.pictures, ButtonState::Normal)));
}

// Maximise is checked twice against the same "maximise" button: once in normal state and once
// after the window is maximised.
INSTANTIATE_TEST_SUITE_P(
    Buttons, TitleButtonTest,
    ::testing::Values(TitleButtonCase{"Minimise", "minimise", false, resources::TitleButton::Minimise},
                      TitleButtonCase{"Maximise", "maximise", false, resources::TitleButton::Maximise},
                      TitleButtonCase{"RestoreOnceMaximised", "maximise", true, resources::TitleButton::Restore},
                      TitleButtonCase{"Close", "close", false, resources::TitleButton::Close}),
    test_support::CaseName);

TEST(LinkWindowDefinitionTest, MenuIsCopyLinkInsideTheHiddenMenuItem) {
    const auto& menu = app::LinkWindowDefinition().menu;
    // Exactly two entries: a top-level item at level 0 and one child under it at level 1. Both
    // texts are given as raw bytes of the definition's encoding.
    ASSERT_EQ(menu.size(), 2U);
    EXPECT_EQ(menu[0].id, app::kLinkMenu);
    EXPECT_EQ(menu[0].level, 0);
    EXPECT_EQ(menu[0].text, core::Text("\xb2\xcb\xb5\xa5"));
    EXPECT_EQ(menu[1].id, app::kCopyLinkItem);
    EXPECT_EQ(menu[1].level, 1);
    EXPECT_EQ(menu[1].text, core::Text("\xb8\xb4\xd6\xc6\xc1\xb4\xbd\xd3"));
    // The child item must be both shown and enabled.
    EXPECT_TRUE(menu[1].shown && !menu[1].disabled);
}

TEST(LinkWindowDefinitionTest, EditBoxesStoreTheMaskCharacterWithMaskingOff) {
    // Every EditboxEx unit stores '*' as its mask character while masking stays off, which is why
    // PasswordIsShownAsTyped sees plain text. With no such units the loop checks nothing.
    for (const gui::UnitDefinition& unit : app::LinkWindowDefinition().units) {
        if (unit.kind == gui::UnitKind::EditboxEx) {
            EXPECT_EQ(unit.maskCharacter, '*');
            EXPECT_FALSE(unit.maskInput);
            EXPECT_FALSE(unit.multiLine);
        }
    }
}

TEST(LinkWindowDefinitionTest, TitleTextEndsWithCarriageReturnAndLineFeed) {
    const auto& units = app::LinkWindowDefinition().units;
    const auto skin = std::find_if(units.begin(), units.end(), [](const auto& u) { return u.id == app::kWindowSkin; });
    ASSERT_NE(skin, units.end());
    // The stored bytes end in \r\n, while WindowIsCentredFramelessAndTitled expects a title string
    // without them.
    EXPECT_EQ(skin->text, core::Text("\xc1\xe9\xcf\xac\xba\xd0    by\xa3\xba\xc4\xab\xb4\xa8\r\n"));
}

TEST(LinkWindowDefinitionTest, EventsAreBoundToTheirHandlers) {
    struct Expected {
        gui::UnitId unit;
        std::int32_t event;
        gui::EventHandler handler;
    };
    // Listed in definition order. The loop compares entry by entry, so a reordering fails just as
    // a wrong binding does.
    const Expected expected[] = {
        {app::kLinkWindow, gui::kWindowCreated, gui::PlainHandler{&app::OnWindowCreated}},
        {app::kLinkWindow, gui::kWindowDestroyed, gui::PlainHandler{&app::OnWindowDestroyed}},
        {app::kExtractButton, gui::kButtonClick, gui::PlainHandler{&app::OnExtractClicked}},
        {app::kLinkList, gui::kListRowRightClick, gui::RowHandler{&app::OnListRowRightClick}},
        {app::kLinkList, gui::kListRowPressed, gui::RowHandler{&app::OnListRowPressed}},
        {app::kCopyLinkItem, gui::kMenuItemChosen, gui::PlainHandler{&app::OnCopyLinkSelected}},
    };
    const auto& events = app::LinkWindowDefinition().events;
    // Asserting equal sizes first keeps expected[i] in range inside the loop.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].unit, expected[i].unit) << i;
        EXPECT_EQ(events[i].event, expected[i].event) << i;
        EXPECT_EQ(events[i].handler, expected[i].handler) << i;
    }
}

} // namespace
} // namespace app_test
