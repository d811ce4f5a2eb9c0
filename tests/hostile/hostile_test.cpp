// Presses of "提取" against the service's hostile answers that are quick to give: the program
// stays alive and answering, asks once, and shows what such an answer shows.
#include <chrono>
#include <string>
#include <vector>

#include "tests/hostile/hostile_window.h"
#include "tests/support/case_name.h"

namespace {

using namespace std::chrono_literals;
using fixtures::Answer;
using hostile_test::HostileServiceTest;
using hostile_test::NumberedRows;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct HostileCase {
    const char* name;
    std::string hostile;            // the service's hostile answer, by its name
    std::string label;              // GBK bytes LinksKeyLabel must show
    std::vector<std::string> links; // GBK bytes of the link cells, rows numbered from 1
    std::size_t requests = 1;       // no retry; only redirects ask again
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileAnswerTest : public HostileServiceTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileAnswerTest, ShowsWhatTheAnswerGivesAndStaysResponsive) {
    const HostileCase& c = GetParam();
    service->SetAnswerFunction([hostile = c.hostile](const std::string& request) {
        return fixtures::HostileAnswer(hostile, fixtures::RequestTarget(request)).value();
    });

    Press();

    EXPECT_EQ(Label(), c.label);
    EXPECT_THAT(Rows(), ElementsAreArray(NumberedRows(c.links)));
    EXPECT_EQ(CurrentRow(), c.links.empty() ? 0 : 1);
    EXPECT_EQ(service->Requests().size(), c.requests);
    ExpectStillResponsive();
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileAnswerTest,
    ::testing::Values(
        // The bytes before the reset arrive: the name, but no "]}}".
        HostileCase{"ResetMidway", "reset", "reset.zip", {}},
        // One substitute per invalid byte, except a truncated sequence, which gets one.
        HostileCase{"InvalidUtf8", "invalid-utf8", "bad?.zip", {"http://h/??", "http://h/?", "http://h/?"}},
        // Each three-byte surrogate decodes to three substitutes, more units than GBK counts
        // for its bytes; the answer keeps its tail, "]}}" with it.
        HostileCase{"LoneSurrogates", "surrogates", "s???.zip", {"http://h/???", "http://h/??????"}},
        HostileCase{"Cesu8Pair", "cesu-8", "??????.zip", {"http://h/1", "http://h/??????", "http://h/3"}},
        // Read up to the zero byte, which comes before "]}}".
        HostileCase{"ZeroByte", "nul", "nul.zip", {}},
        // Followed up to the redirect limit, then a failed request: not the last 302's body.
        HostileCase{"RedirectLoop", "redirect-loop", "", {}, 1 + http::kMostRedirects},
        // No status line at all: no body.
        HostileCase{"NotHttp", "not-http", "", {}},
        // The pattern finds no closing quote in the last megabyte: the two links before it stay.
        HostileCase{"UnclosedQuote", "unclosed-quote", "open.zip", {"http://h/1", "http://h/2"}}),
    test_support::CaseName);

// One byte every 250 ms is never a stall, so only the time-out of the whole request ends it.
TEST_F(HostileServiceTest, DripIsCutOffByTheTotalTimeOut) {
    http::HttpReadOptions options;
    options.stallTimeout = 1s;
    options.totalTimeout = 1500ms;
    http::SetDefaultHttpReadOptions(options);
    Answer drip = fixtures::HostileAnswer("drip", "").value();
    drip.dripInterval = 250ms;
    const std::size_t whole = drip.body.size();
    service->SetAnswer(drip);

    Press();

    EXPECT_EQ(Label(), "drip.zip"); // the name came at once, "]}}" never did
    EXPECT_THAT(Rows(), IsEmpty());
    ASSERT_TRUE(service->WaitForAnswersEnded(1, 10s));
    EXPECT_LT(service->BodyBytesSent().front(), whole); // the program, not the service, ended it
    ExpectStillResponsive();
}

} // namespace
