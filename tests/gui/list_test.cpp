// The kit's list: its commands, its current row, and what the mouse does to it.
#include <QHeaderView>
#include <QTreeView>

#include "tests/gui/runtime_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/list_window.h"

namespace gui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ListTest : public RuntimeTest, protected test_support::ListHelpers<kWindow, kList> {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The list unit's Qt view. SetUp stops the test if the unit is not a QTreeView.
        list = UnitWidget<QTreeView>(kList);
        ASSERT_NE(list, nullptr);
        // Drops whatever was logged while the list was looked up, so each test's log starts empty.
        Log().clear();
    }

    void AddRows(int count) {
        for (int row = 1; row <= count; ++row) {
            ASSERT_EQ(gui::exui_jiaruxiangmu_SuperlistboxEx(kWindow, kList), row);
            const std::string number = std::to_string(row);
            gui::exui_zhiwenben_SuperlistboxEx(kWindow, kList, row, 1, core::Text(number));
            gui::exui_zhiwenben_SuperlistboxEx(kWindow, kList, row, 2, core::Text("http://x/" + number));
        }
    }

    QTreeView* list = nullptr;
};

TEST_F(ListTest, ColumnsHaveTheirTitlesWidthsAndOptions) {
    ASSERT_EQ(list->model()->columnCount(), 2);
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Link"));
    // Widths are in pixels, as the header reports them for columns 0 and 1 (numbered from zero).
    EXPECT_EQ(list->header()->sectionSize(0), 70);
    EXPECT_EQ(list->header()->sectionSize(1), 300);
    // Column 1's options are compared as pairs; column 2 has none.
    const gui::ColumnOptions expected{{6, 0}, {11, 3}};
    EXPECT_EQ(gui::testing::ListColumnOptions(kWindow, kList, 1), expected);
    EXPECT_TRUE(gui::testing::ListColumnOptions(kWindow, kList, 2).empty());
}

TEST_F(ListTest, ColumnInsertedInFrontShiftsTheCells) {
    AddRows(1);
    // Inserting at column 1 returns 1, and the old columns move to 2 and 3. Row 1's new first cell
    // is empty, and its link now reads from column 3.
    EXPECT_EQ(gui::exui_charulie_SuperlistboxEx(kWindow, kList, 1, 40, core::Text("First")), 1);
    EXPECT_EQ(gui::exui_quwenben_SuperlistboxEx(kWindow, kList, 1, 1), core::Text::Empty());
    EXPECT_EQ(gui::exui_quwenben_SuperlistboxEx(kWindow, kList, 1, 3), core::Text("http://x/1"));
    // With three columns, asking for position 99 appends the column as number 4.
    EXPECT_EQ(gui::exui_charulie_SuperlistboxEx(kWindow, kList, 99, 40, core::Text("Last")), 4);
}

TEST_F(ListTest, CellTextsComeBackAsStoredTitlesForRowZeroEmptyBeyond) {
    AddRows(2);
    // Cells keep the GBK bytes as given. The model shows their Unicode form at zero-based index
    // (1, 1), which is row 2, column 2.
    gui::exui_zhiwenben_SuperlistboxEx(kWindow, kList, 2, 2, core::Text("\xd6\xb1\xc1\xb4"));
    EXPECT_EQ(gui::exui_quwenben_SuperlistboxEx(kWindow, kList, 2, 2), core::Text("\xd6\xb1\xc1\xb4"));
    EXPECT_EQ(list->model()->index(1, 1).data().toString(), QStringLiteral("直链"));
    // Row 0 reads back the column's title rather than a cell.
    EXPECT_EQ(gui::exui_quwenben_SuperlistboxEx(kWindow, kList, 0, 2), core::Text("Link"));
    const core::Text beyond = gui::exui_quwenben_SuperlistboxEx(kWindow, kList, 3, 2);
    // A row past the end gives an empty text, not a missing one. A column past the end is empty
    // too, and writing to a row past the end adds no row.
    EXPECT_FALSE(beyond.IsMissing());
    EXPECT_TRUE(beyond.IsEmpty());
    EXPECT_TRUE(gui::exui_quwenben_SuperlistboxEx(kWindow, kList, 1, 3).IsEmpty());
    gui::exui_zhiwenben_SuperlistboxEx(kWindow, kList, 3, 1, core::Text("no such row"));
    EXPECT_EQ(list->model()->rowCount(), 2);
}

struct DrawnCase {
    const char* name;
    std::string cell; // GBK bytes
    QString drawn;    // what the list hands to drawing
};

void PrintTo(const DrawnCase& c, std::ostream* out) { *out << c.name; }

// Reuses ListTest's fixture, so every case starts with a loaded list and an empty log.
class DrawnTextTest : public ListTest, public ::testing::WithParamInterface<DrawnCase> {};

// The list draws a bounded prefix of a cell, cut where a character ends, for its row and its
// tooltip; the cell keeps its whole text.
TEST_P(DrawnTextTest, IsABoundedPrefixOfTheWholeCell) {
    const DrawnCase& c = GetParam();
    AddRows(1);
    gui::exui_zhiwenben_SuperlistboxEx(kWindow, kList, 1, 2, core::Text(c.cell));

    // The stored cell stays whole even when what is drawn is cut.
    EXPECT_EQ(Cell(1, 2), c.cell);
    const QModelIndex cell = list->model()->index(0, 1);
    // The display text and the tooltip text are compared against the same cut prefix.
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), c.drawn);
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), c.drawn);
}

// The bound is counted in bytes of the stored GBK text, not in characters.
constexpr std::size_t kDrawn = gui::kListDrawnBytes;
const std::string kZhong = "\xd6\xd0"; // 中

// Concatenates unit times; zero times gives an empty string.
std::string Repeated(const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

// For an even kDrawn, the split case works out as follows. "a" takes one byte, and kDrawn/2 - 1
// characters fill the next kDrawn - 1 bytes. The following two-byte character would end one byte
// past the bound, so it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cells, DrawnTextTest,
    ::testing::Values(
        DrawnCase{"ShortCellWhole", "http://x/" + kZhong, QStringLiteral("http://x/中")},
        DrawnCase{"AtTheBoundWhole", std::string(kDrawn, 'a'), QString(kDrawn, u'a')},
        DrawnCase{"LongCellCutAtTheBound", std::string(3 * kDrawn, 'a'), QString(kDrawn, u'a')},
        // The bound falls between the two bytes of a character: it is left out whole.
        DrawnCase{"CutBeforeACharacterTheBoundSplits", "a" + Repeated(kZhong, kDrawn),
                  QStringLiteral("a") + QStringLiteral("中").repeated(kDrawn / 2 - 1)},
        DrawnCase{"DoubleByteCharactersUpToTheBound", Repeated(kZhong, kDrawn), QStringLiteral("中").repeated(kDrawn / 2)},
        // The euro sign, 0x80, is a character of one byte.
        DrawnCase{"EuroSignsStandAlone", "a" + std::string(kDrawn, '\x80'),
                  QStringLiteral("a") + QStringLiteral("€").repeated(kDrawn - 1)}),
    test_support::CaseName);

TEST_F(ListTest, NoCurrentRowUntilOneIsSelected) {
    // CurrentRow() returns 0 when no row is current. Neither adding rows nor giving focus makes
    // one current, and the view's current index stays invalid too.
    EXPECT_EQ(CurrentRow(), 0);
    AddRows(3);
    EXPECT_EQ(CurrentRow(), 0);
    list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_FALSE(list->currentIndex().isValid());
}

TEST_F(ListTest, SelectingRowOneMakesItCurrentOnlyWhenRowsExist) {
    // On an empty list, selecting row 1 changes nothing. Selecting row 4, which is out of range,
    // leaves row 1 current. Deselecting the current row clears it.
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 1, true);
    EXPECT_EQ(CurrentRow(), 0);
    AddRows(3);
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 1, true);
    EXPECT_EQ(CurrentRow(), 1);
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 4, true);
    EXPECT_EQ(CurrentRow(), 1);
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 1, false);
    EXPECT_EQ(CurrentRow(), 0);
}

TEST_F(ListTest, WritingTheCurrentRowSelectsInRangeAndClearsOtherwise) {
    AddRows(3);
    // Writing 4 to three rows clears the current row rather than leaving 3; writing 0 clears it
    // too.
    gui::WriteUnitProperty(kWindow, kList, gui::kPropertyCurrentRow, 3);
    EXPECT_EQ(CurrentRow(), 3);
    gui::WriteUnitProperty(kWindow, kList, gui::kPropertyCurrentRow, 4);
    EXPECT_EQ(CurrentRow(), 0);
    gui::WriteUnitProperty(kWindow, kList, gui::kPropertyCurrentRow, 2);
    gui::WriteUnitProperty(kWindow, kList, gui::kPropertyCurrentRow, 0);
    EXPECT_EQ(CurrentRow(), 0);
}

TEST_F(ListTest, DeletingAllRowsLeavesNoCurrentRow) {
    // Deleting all rows of an empty list is harmless. After a full delete, adding rows does not
    // bring a current row back.
    gui::exui_shanchuquanbu_SuperlistboxEx(kWindow, kList);
    AddRows(3);
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 2, true);
    gui::exui_shanchuquanbu_SuperlistboxEx(kWindow, kList);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(CurrentRow(), 0);
    AddRows(1);
    EXPECT_EQ(CurrentRow(), 0);
}

TEST_F(ListTest, SettingTwentyFourIsKept) {
    gui::WriteUnitProperty(kWindow, kList, gui::kPropertyListSetting24, 200);
    EXPECT_EQ(gui::ReadUnitInteger(kWindow, kList, gui::kPropertyListSetting24), 200);
}

TEST_F(ListTest, LeftPressMakesTheRowCurrentBeforeItsEvent) {
    AddRows(5);
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 1, true);
    // Row 1 is current before the press. The single logged entry already shows current=3, so the
    // row changes before the handler runs.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, RowCentre(3));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowCentre(3));
    EXPECT_EQ(CurrentRow(), 3);
    EXPECT_THAT(Log(), ElementsAre("pressed 3 2 current=3"));
}

TEST_F(ListTest, LeftPressWithControlStillMakesTheRowCurrent) {
    AddRows(2);
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 2, true);
    // A press with Control on the row that is already current leaves it current.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(2));
    EXPECT_EQ(CurrentRow(), 2);
}

TEST_F(ListTest, LeftPressBelowTheRowsChangesNothing) {
    AddRows(2);
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 2, true);
    // Five pixels above the viewport's bottom edge, below both rows; the current row stays and no
    // event is logged.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(50, list->viewport()->height() - 5));
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(ListTest, DraggingWithTheLeftButtonDoesNotMoveTheCurrentRow) {
    AddRows(4);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, RowCentre(1));
    // The move is sent directly so that it carries the held left button in its buttons state while
    // going from row 1 to row 4.
    QMouseEvent move(QEvent::MouseMove, RowCentre(4), list->viewport()->mapToGlobal(RowCentre(4)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowCentre(4));
    // Only the press decides the current row; the drag and the release over row 4 leave row 1
    // current.
    EXPECT_EQ(CurrentRow(), 1);
}

// Where the right button (or the middle one) goes down and comes up, and what that raises.
// Row 1 is current throughout; no button but the left changes it.
struct RightClickCase {
    const char* name;
    // Other values are row numbers counted from 1.
    int pressRow;   // 0: below the rows; -1: on the header
    int releaseRow;
    bool doubleClick;
    std::vector<std::string> expected;
    Qt::MouseButton button = Qt::RightButton;
};

void PrintTo(const RightClickCase& c, std::ostream* out) { *out << c.name; }

class RightClickTest : public ListTest, public ::testing::WithParamInterface<RightClickCase> {};

TEST_P(RightClickTest, RaisesOnlyForAReleaseOverThePressedRow) {
    const RightClickCase& c = GetParam();
    AddRows(4);
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 1, true);
    // A negative row targets the header's viewport at (30, 5). Row 0 maps to a point five pixels
    // above the list viewport's bottom.
    QWidget* target = c.pressRow < 0 ? list->header()->viewport() : list->viewport();
    const auto at = [&](int row) {
        return row > 0 ? RowCentre(row) : row == 0 ? QPoint(50, list->viewport()->height() - 5) : QPoint(30, 5);
    };
    QTest::mousePress(target, c.button, {}, at(c.pressRow));
    QTest::mouseRelease(target, c.button, {}, at(c.releaseRow));
    if (c.doubleClick) {
        // A second press-and-release as a double click. The expected cases log one entry for each
        // click.
        QTest::mouseDClick(target, c.button, {}, at(c.pressRow));
        QTest::mouseRelease(target, c.button, {}, at(c.releaseRow));
    }
    EXPECT_EQ(Log(), c.expected);
    // No button here changes the current row, whichever case runs.
    EXPECT_EQ(CurrentRow(), 1);
}

// An entry is logged only when the release lands on the pressed row and the button is the right
// one. The middle button logs nothing, even when double-clicked.
INSTANTIATE_TEST_SUITE_P(
    Cases, RightClickTest,
    ::testing::Values(RightClickCase{"OnARow", 3, 3, false, {"right-click 3 0"}},
                      RightClickCase{"OnTheCurrentRow", 1, 1, false, {"right-click 1 0"}},
                      RightClickCase{"PressedOnOneReleasedOnAnother", 2, 3, false, {}},
                      RightClickCase{"BelowTheRows", 0, 0, false, {}},
                      RightClickCase{"OnTheHeader", -1, -1, false, {}},
                      RightClickCase{"DoubleClickCountsTwice", 4, 4, true, {"right-click 4 0", "right-click 4 0"}},
                      RightClickCase{"MiddleButtonOnARow", 3, 3, true, {}, Qt::MiddleButton}),
    test_support::CaseName);

// Rows come to the view in batches; it must hear of every one on the next turn of the event
// loop, even when nothing asks the model for them and the list is not painted.
TEST_F(ListTest, AddedRowsReachTheViewByThemselves) {
    int heard = 0;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                     [&heard](const QModelIndex&, int first, int last) { heard += last - first + 1; });
    // Hidden, so painting cannot be what pulls the rows into the view.
    list->hide();
    QCoreApplication::processEvents(); // nothing of the set-up left to wake the view
    AddRows(200);
    // A single turn of the event loop must deliver all 200 rows.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 200);
    // Rows deleted before the view heard of them are never told.
    gui::exui_shanchuquanbu_SuperlistboxEx(kWindow, kList);
    // The three rows are added and deleted with no event turn between, so the view never hears of
    // them: the count stays 200 and the model ends empty.
    AddRows(3);
    gui::exui_shanchuquanbu_SuperlistboxEx(kWindow, kList);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 200);
    EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(ListTest, HundredThousandRowsAreKeptAndReadBack) {
    constexpr int kRows = 100000;
    for (int row = 1; row <= kRows; ++row) {
        // Only column 2 is written; each append's returned row number is not checked here.
        gui::exui_jiaruxiangmu_SuperlistboxEx(kWindow, kList);
        gui::exui_zhiwenben_SuperlistboxEx(kWindow, kList, row, 2, core::Text("l" + std::to_string(row)));
    }
    gui::exui_zhixuanzhong_SuperlistboxEx(kWindow, kList, 1, true);
    gui::exui_shuaxin_SuperlistboxEx(kWindow, kList);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->model()->rowCount(), kRows);
    // The last row's text reads back as "l" followed by its number.
    EXPECT_EQ(gui::exui_quwenben_SuperlistboxEx(kWindow, kList, kRows, 2), core::Text("l100000"));
    EXPECT_EQ(CurrentRow(), 1);
    gui::exui_shanchuquanbu_SuperlistboxEx(kWindow, kList);
    // Deleting every row clears the current row as well.
    EXPECT_EQ(CurrentRow(), 0);
}

} // namespace
} // namespace gui_test
