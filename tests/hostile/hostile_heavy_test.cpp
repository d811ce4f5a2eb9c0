// Presses of "提取" against the service's largest answers: a 200 MB body, read up to the HTTP
// client's body limit, and the shapes that are cheap to send and dear to handle (a million
// links, the densest answer the limit lets through, a million and one real-looking links, one
// link of 40 MB). Each takes seconds and hundreds of MB.
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "platform/regex_engine/regex_engine.h"
#include "tests/hostile/hostile_window.h"
#include "tests/support/case_name.h"

namespace {

using hostile_test::HostileServiceTest;

class HostileHeavyTest : public HostileServiceTest {};

constexpr int kBound = static_cast<int>(regex_engine::kMostMatches);

// The first bytes of a streamed answer's body, as its producer makes them.
std::string StreamedPrefix(const fixtures::Answer& answer, std::size_t size) {
    const fixtures::BodyProducer produce = answer.streamedBody();
    std::string body;
    body.reserve(size + (std::size_t{1} << 20));
    bool more = true;
    while (more && body.size() < size) {
        std::string piece;
        more = produce(piece);
        body += piece;
    }
    body.resize(std::min(body.size(), size));
    return body;
}

TEST_F(HostileHeavyTest, BodyOf200MegabytesIsKeptUpToTheLimit) {
    const fixtures::Answer huge = fixtures::HostileAnswer("huge", "").value();
    service->SetAnswer(huge);

    const core::ByteArray body = http::HttpReadFile(core::Text(service->BaseAddress() + "/sharelinks?shareurl=a&pass=b"));

    ASSERT_EQ(body.Size(), http::kBodyLimit);
    EXPECT_TRUE(body.View() == StreamedPrefix(huge, http::kBodyLimit)) << "not the body's first bytes";
}

// Its "]}}" lies beyond the limit: read like a cut-off answer, the name came and no link did.
TEST_F(HostileHeavyTest, BodyOf200MegabytesReadsLikeACutOffAnswer) {
    service->SetAnswer(fixtures::HostileAnswer("huge", "").value());
    Press();
    EXPECT_EQ(Label(), "big.zip");
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(CurrentRow(), 0);
    ExpectStillResponsive();
}

struct HeavyCase {
    const char* name;
    std::string hostile;                          // the service's hostile answer, by its name
    std::string label;                            // what LinksKeyLabel must show
    int rows;                                     // the rows listed
    std::function<std::string(std::size_t)> link; // the link row n must hold (ASCII)
};

void PrintTo(const HeavyCase& c, std::ostream* out) { *out << c.name; }

class HostileShapeTest : public HostileServiceTest, public ::testing::WithParamInterface<HeavyCase> {};

// However many links the answer holds, at most the bound are listed, in order and whole; the
// list hands only a bounded prefix of a link to drawing, and the copy puts the whole link on
// the clipboard.
TEST_P(HostileShapeTest, ListsAtMostTheBoundEachLinkWhole) {
    const HeavyCase& c = GetParam();
    service->SetAnswer(fixtures::HostileAnswer(c.hostile, "").value());

    Press();

    EXPECT_EQ(Label(), c.label);
    ASSERT_EQ(RowCount(), c.rows);
    ASSERT_EQ(CurrentRow(), 1);
    for (const int row : std::set<int>{1, std::max(c.rows / 2, 1), c.rows}) {
        EXPECT_EQ(Cell(row, app::kNumberColumn), std::to_string(row));
        // Compared without printing: a link can be 40 MB.
        const std::string cell = Cell(row, app::kLinkColumn);
        const std::string link = c.link(static_cast<std::size_t>(row));
        EXPECT_TRUE(cell == link) << "row " << row << " holds " << cell.size() << " bytes beginning "
                                  << cell.substr(0, 80) << ", not the " << link.size() << " of its link";
    }

    const QString first = QString::fromLatin1(c.link(1));
    const QModelIndex firstLink = list->model()->index(0, app::kLinkColumn - 1);
    const QString drawn = firstLink.data(Qt::DisplayRole).toString();
    EXPECT_LE(static_cast<std::size_t>(drawn.size()), gui::kListDrawnBytes);
    EXPECT_TRUE(first.startsWith(drawn)) << "what is drawn is not the link's beginning";
    EXPECT_EQ(drawn.size(), std::min<qsizetype>(first.size(), gui::kListDrawnBytes));
    EXPECT_EQ(firstLink.data(Qt::ToolTipRole).toString(), drawn);

    test_support::PopupDriver copy(&test_support::ChooseFirstItem);
    copy.Arm();
    RightClickRow(1);
    ASSERT_TRUE(copy.opened);
    QCoreApplication::processEvents(); // the copy, with its notice's wait
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == first) << "the clipboard does not hold row 1's link whole";

    ExpectStillResponsive();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HostileShapeTest,
    ::testing::Values(
        HeavyCase{"MillionLinks", "million-links", "many.zip", 1'000'000, fixtures::NumberedLink},
        // 67 million empty links in a complete answer of exactly the body limit.
        HeavyCase{"DensestAnswerAtTheBodyLimit", "dense", "dense.zip", kBound, [](std::size_t) { return std::string(); }},
        // Link 1,000,001 is not listed: the last row is link 1,000,000.
        HeavyCase{"BoundPlusOneRealLinks", "real-links", "real.zip", kBound, fixtures::RealLookingLink},
        HeavyCase{"FortyMegabyteLink", "long-link", "long.zip", 1,
                  [](std::size_t) { return fixtures::LongLink(fixtures::kHostileLongLinkSize); }}),
    test_support::CaseName);

} // namespace
