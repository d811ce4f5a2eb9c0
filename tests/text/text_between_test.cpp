// TextBetween: markers, start positions, the quote placeholder, double-byte characters and case.
#include "text/text_between.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "tests/support/case_name.h"

namespace {

// "#引号" in GBK: the number sign and the two characters 引号.
const std::string kQuotePlaceholder = "\x23\xD2\xFD\xBA\xC5";

struct BetweenCase {
    const char* name;
    std::optional<std::string> text; // nullopt: a missing text
    std::string left;
    std::string right;
    std::int32_t start;
    bool caseInsensitive;
    std::string piece;
};

void PrintTo(const BetweenCase& c, std::ostream* out) { *out << c.name; }

class TextBetweenTest : public testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, GivesThePieceBetweenTheMarkers) {
    const BetweenCase& c = GetParam();
    const core::Text text = c.text ? core::Text(*c.text) : core::Text();
    const core::Text left(c.left);
    const core::Text right(c.right);
    const core::Text piece = text::TextBetween(text, left, right, c.start, c.caseInsensitive);
    EXPECT_FALSE(piece.IsMissing());
    EXPECT_EQ(piece.Bytes(), c.piece);
    // The caller's markers are read, never rewritten (the placeholder stays in them).
    EXPECT_EQ(left.Bytes(), c.left);
    EXPECT_EQ(right.Bytes(), c.right);
}

const std::string kAnswer = R"({"links":{"K":["L1","L2"]}})";

INSTANTIATE_TEST_SUITE_P(
    Markers, TextBetweenTest,
    testing::Values(
        BetweenCase{"AnswerKey", kAnswer, R"("links":{")", R"(":[)", 0, false, "K"},
        BetweenCase{"AnswerLinks", kAnswer, R"(":[)", "]}}", 0, false, R"("L1","L2")"},
        BetweenCase{"ShortestPiece", "[a]b]", "[", "]", 1, false, "a"},
        BetweenCase{"AdjacentMarkers", "x[]y", "[", "]", 1, false, ""},
        BetweenCase{"LeftMarkerAbsent", "abc", "[", "]", 1, false, ""},
        BetweenCase{"RightMarkerOnlyBeforeLeft", "]a[", "[", "]", 1, false, ""},
        BetweenCase{"LeftMarkerEndsAtLastByte", "ab[", "[", "]", 1, false, ""},
        BetweenCase{"RightMarkerInsideLeftIsNotSeen", "abc", "ab", "bc", 1, false, ""},
        BetweenCase{"EmptyRightMarker", "a[bc", "[", "", 1, false, ""},
        BetweenCase{"BothMarkersEmpty", "abc", "", "", 1, false, ""}),
    test_support::CaseName);

INSTANTIATE_TEST_SUITE_P(
    StartPositions, TextBetweenTest,
    testing::Values(
        BetweenCase{"One", "[a][b]", "[", "]", 1, false, "a"},
        BetweenCase{"ZeroMeansOne", "[a][b]", "[", "]", 0, false, "a"},
        BetweenCase{"NegativeMeansOne", "[a][b]", "[", "]", -5, false, "a"},
        BetweenCase{"Two", "[a][b]", "[", "]", 2, false, "b"},
        BetweenCase{"Four", "[a][b]", "[", "]", 4, false, "b"},
        BetweenCase{"LastByte", "[a][b]", "[", "]", 6, false, ""},
        BetweenCase{"BeyondText", "[a][b]", "[", "]", 7, false, ""},
        BetweenCase{"Largest", "[a][b]", "[", "]", INT_MAX, false, ""},
        // An empty left marker is found at position 1 wherever the search starts inside the text.
        BetweenCase{"EmptyLeftMarkerFromOne", "abc]def", "", "]", 1, false, "abc"},
        BetweenCase{"EmptyLeftMarkerFromThree", "abc]def", "", "]", 3, false, "abc"},
        BetweenCase{"EmptyLeftMarkerBeyondText", "abc]def", "", "]", 8, false, ""}),
    test_support::CaseName);

INSTANTIATE_TEST_SUITE_P(
    QuotePlaceholder, TextBetweenTest,
    testing::Values(
        BetweenCase{"QuoteAsBothMarkers", R"(x"y"z)", "\"", "\"", 1, false, "y"},
        BetweenCase{"PlaceholderAsBothMarkers", R"(x"y"z)", kQuotePlaceholder, kQuotePlaceholder, 1, false, "y"},
        BetweenCase{"PlaceholderInTextIsNoQuote", "x" + kQuotePlaceholder + "y" + kQuotePlaceholder + "z",
                    kQuotePlaceholder, kQuotePlaceholder, 1, false, ""},
        BetweenCase{"PlaceholderTwiceIsTwoQuotes", R"(a"b""c""d)", kQuotePlaceholder + kQuotePlaceholder,
                    kQuotePlaceholder + kQuotePlaceholder, 1, false, "c"},
        BetweenCase{"NumberSignThenPlaceholder", R"(x#"y#"z)", "#" + kQuotePlaceholder, "#" + kQuotePlaceholder, 1,
                    false, "y"},
        BetweenCase{"PlaceholderInsideLongerMarker", R"({"links":{"K":[)", kQuotePlaceholder + "links" +
                    kQuotePlaceholder + ":{" + kQuotePlaceholder, kQuotePlaceholder + ":[", 1, false, "K"}),
    test_support::CaseName);

INSTANTIATE_TEST_SUITE_P(
    DoubleByte, TextBetweenTest,
    testing::Values(
        // 0x81 0x5D is one character whose second byte is ']': it never starts "]}}".
        BetweenCase{"SecondByteIsBracket", "x[\x81\x5D}}y]}}", "[", "]}}", 1, false, "\x81\x5D}}y"},
        // 0x80 (the euro sign) and 0xFF stand alone: the marker right behind them is found.
        BetweenCase{"MarkerAfterEuro", "x[\x80]}}y]}}", "[", "]}}", 1, false, "\x80"},
        BetweenCase{"MarkerAfterFF", "x[\xFF]}}y]}}", "[", "]}}", 1, false, "\xFF"},
        // The pairing starts at the start position: from 1 the '[' is the second byte of a pair.
        BetweenCase{"PairingFromPositionOne", "\x81[a]", "[", "]", 1, false, ""},
        BetweenCase{"PairingFromPositionTwo", "\x81[a]", "[", "]", 2, false, "a"},
        BetweenCase{"ChineseMarkers", "\xC4\xE3\xBA\xC3" "abc" "\xBA\xC3", "\xBA\xC3", "\xBA\xC3", 1, false, "abc"}),
    test_support::CaseName);

INSTANTIATE_TEST_SUITE_P(
    Case, TextBetweenTest,
    testing::Values(
        BetweenCase{"Sensitive", "xABCyDEFz", "abc", "def", 1, false, ""},
        BetweenCase{"Insensitive", "xABCyDEFz", "abc", "def", 1, true, "y"},
        // Folding reaches the second byte of a double-byte character too.
        BetweenCase{"InsensitiveSecondByte", "a\x81\x61" "bz", "\x81\x41", "z", 1, true, "b"},
        BetweenCase{"SensitiveSecondByte", "a\x81\x61" "bz", "\x81\x41", "z", 1, false, ""},
        // Only A-Z and a-z fold: '[' and '{', '@' and '`' differ by the same bit and stay apart.
        BetweenCase{"BracketsDoNotFold", "x{y}", "[", "]", 1, true, ""},
        BetweenCase{"AtSignDoesNotFold", "x`y`", "@", "@", 1, true, ""}),
    test_support::CaseName);

INSTANTIATE_TEST_SUITE_P(
    NoText, TextBetweenTest,
    testing::Values(BetweenCase{"Missing", std::nullopt, "[", "]", 1, false, ""},
                    BetweenCase{"MissingWithEmptyMarkers", std::nullopt, "", "", 1, false, ""},
                    BetweenCase{"Empty", "", "[", "]", 1, false, ""},
                    BetweenCase{"EmptyWithEmptyMarkers", "", "", "", 1, false, ""}),
    test_support::CaseName);

} // namespace
