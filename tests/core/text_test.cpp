// The runtime's text operations: 1-based byte positions, GBK double-byte stepping in searches,
// ASCII-only case folding, plain bytes in MidText and GetTextLength.
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "tests/support/case_name.h"

namespace {

using core::Text;

// ---- FindText ----

struct FindCase {
    const char* name;
    std::string text;
    std::string find;
    std::int32_t start;
    // True folds ASCII A-Z to a-z on both sides before comparing; no other byte folds.
    bool caseInsensitive;
    // The expected 1-based byte position of the match, or -1 when there is none.
    std::int32_t position;
};

// Prints only the label, so a failure names the case instead of dumping raw bytes.
void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

class FindTextTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, FindsFirstCandidate) {
    const FindCase& c = GetParam();
    EXPECT_EQ(core::FindText(Text(c.text), Text(c.find), c.start, c.caseInsensitive), c.position);
}

// A start below 1 counts as 1, down to INT_MIN. A start past the last byte, up to INT_MAX, gives
// -1. So does a find longer than what is left from the start.
INSTANTIATE_TEST_SUITE_P(
    Positions, FindTextTest,
    testing::Values(FindCase{"AtFirstByte", "abc", "a", 1, false, 1},
                    FindCase{"Inside", "abcabc", "ca", 1, false, 3},
                    FindCase{"FromStart", "abcabc", "a", 2, false, 4},
                    FindCase{"AtStart", "abcabc", "b", 5, false, 5},
                    FindCase{"ZeroMeansOne", "abc", "a", 0, false, 1},
                    FindCase{"NegativeMeansOne", "abc", "a", -5, false, 1},
                    FindCase{"SmallestMeansOne", "abc", "a", INT_MIN, false, 1},
                    FindCase{"AtLastByte", "abc", "c", 3, false, 3},
                    FindCase{"BeyondLastByte", "abc", "c", 4, false, -1},
                    FindCase{"Largest", "abc", "c", INT_MAX, false, -1},
                    FindCase{"Absent", "abc", "d", 1, false, -1},
                    FindCase{"LongerThanRest", "abc", "cd", 3, false, -1},
                    FindCase{"LongerThanText", "abc", "abcd", 1, false, -1},
                    FindCase{"WholeText", "abc", "abc", 1, false, 1},
                    FindCase{"EmptyText", "", "a", 1, false, -1}),
    test_support::CaseName);

// An empty find gives 1, not the start, whenever the start lies on a byte of a non-empty text. A
// start past the end, or an empty text, gives -1.
INSTANTIATE_TEST_SUITE_P(
    EmptyFind, FindTextTest,
    testing::Values(FindCase{"GivesOneNotTheStart", "abc", "", 2, false, 1},
                    FindCase{"AtLastByte", "abc", "", 3, false, 1},
                    FindCase{"BeyondText", "abc", "", 4, false, -1},
                    FindCase{"EmptyText", "", "", 1, false, -1}),
    test_support::CaseName);

// A byte from 0x81 to 0xFE takes the next byte as its pair, and pairing is counted from the start
// position, not from the first byte. A match may only begin on a candidate, but it may run across
// pairs: from 2, E3 BA in C4 E3 BA C3 matches at 2. A lead byte at the very end stands alone.
INSTANTIATE_TEST_SUITE_P(
    DoubleByte, FindTextTest,
    testing::Values(
        FindCase{"SecondByteIsNoCandidate", "\x81[", "[", 1, false, -1},
        FindCase{"PairingBeginsAtStart", "\x81[", "[", 2, false, 2},
        FindCase{"AfterPairs", "\xC4\xE3[", "[", 1, false, 3},
        FindCase{"AcrossCharacters", "\xC4\xE3\xBA\xC3", "\xE3\xBA", 1, false, -1},
        FindCase{"AcrossCharactersFromTwo", "\xC4\xE3\xBA\xC3", "\xE3\xBA", 2, false, 2},
        FindCase{"Character", "a\xC4\xE3\xBA\xC3", "\xBA\xC3", 1, false, 4},
        // Each ']' but the last is the second byte of a pair.
        FindCase{"RunOfPairsEndingInBracket", "\xC4\xE3\xBA]\xC3]x]", "]", 1, false, 8},
        FindCase{"PairsAfterLetter", "a\x81]\x81]]", "]", 1, false, 6},
        FindCase{"StartOnSecondByte", "a\x81]\x81]]", "]", 3, false, 3},
        FindCase{"StartOnSecondByteShiftsPairs", "a\x81]\x81]]", "]", 4, false, 6},
        FindCase{"HighByteAtEnd", "ab\x81", "\x81", 1, false, 3},
        FindCase{"StepPastEnd", "a\x81", "x", 1, false, -1},
        // Lead bytes are 0x81-0xFE only: the euro sign 0x80 and 0xFF stand alone.
        FindCase{"HighestLeadBytePairs", "\xFE[", "[", 1, false, -1},
        FindCase{"MarkerAfterEuro", "\x80\":[", "\":[", 1, false, 2},
        FindCase{"MarkerAfterFF", "\xFF\":[", "\":[", 1, false, 2},
        FindCase{"EuroAsSecondByte", "\x81\x80[", "[", 1, false, 3},
        FindCase{"LeadByteAfterEuroPairs", "\x80\x81[", "[", 1, false, -1},
        FindCase{"LetterAfterEuroIgnoringCase", "\x80" "a", "A", 1, true, 2}),
    test_support::CaseName);

// Folding touches ASCII letters only and applies to every compared byte, second bytes included,
// yet it never changes which bytes are candidates. Pairs that differ by 0x20, such as '{' and '[',
// '`' and '@', or two high bytes, stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Case, FindTextTest,
    testing::Values(FindCase{"SensitiveUpperText", "xABC", "abc", 1, false, -1},
                    FindCase{"InsensitiveUpperText", "xABC", "abc", 1, true, 2},
                    FindCase{"InsensitiveUpperFind", "xabc", "ABC", 1, true, 2},
                    FindCase{"InsensitiveMixed", "xaBc", "AbC", 1, true, 2},
                    FindCase{"InsensitiveSecondByte", "\x81\x61", "\x81\x41", 1, true, 1},
                    FindCase{"SensitiveSecondByte", "\x81\x61", "\x81\x41", 1, false, -1},
                    FindCase{"InsensitiveStillSkipsSecondByte", "\x81" "a", "A", 1, true, -1},
                    FindCase{"BracketsDoNotFold", "{", "[", 1, true, -1},
                    FindCase{"AtSignDoesNotFold", "`", "@", 1, true, -1},
                    FindCase{"HighBytesDoNotFold", "\xE1\xA1", "\xC1\xA1", 1, true, -1}),
    test_support::CaseName);

// A default-built Text is missing and searches as an empty one. It gives -1 for any find, yet a
// missing find in abc from 2 still gives 1.
TEST(FindText, MissingTextsActAsEmpty) {
    EXPECT_EQ(core::FindText(Text(), Text("a"), 1, false), -1);
    EXPECT_EQ(core::FindText(Text(), Text(), 1, false), -1);
    EXPECT_EQ(core::FindText(Text("abc"), Text(), 2, false), 1);
}

// A long text, where a search may take shortcuts: every ']' inside a run of double-byte
// characters is a second byte, and only the one behind a letter counts.
TEST(FindText, LongRunsOfDoubleByteCharacters) {
    // 5000 copies of a lead byte with ']' and then a two-byte character make 20000 bytes in which
    // every ']' is a second byte.
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "\x81]\xC4\xE3";
    }
    const std::string tail = "x]";
    const Text whole(text + tail);
    // The 'x]' tail makes its ']' the first candidate, at byte 20000 + 2 = 20002.
    const auto expected = static_cast<std::int32_t>(text.size() + 2);
    EXPECT_EQ(core::FindText(whole, Text("]"), 1, false), expected);
    EXPECT_EQ(core::FindText(whole, Text("]"), 1, true), expected);
    EXPECT_EQ(core::FindText(whole, Text("]"), 2, false), 2); // pairs from 2: ']' is a candidate
    // E3 81 occurs at every joint between copies, but from 1 the E3 is always a second byte. From
    // 4 the E3 at byte 4 starts the pairing, so it matches there.
    EXPECT_EQ(core::FindText(whole, Text("\xE3\x81"), 1, false), -1);
    EXPECT_EQ(core::FindText(whole, Text("\xE3\x81"), 4, false), 4);
    // A euro sign ends a run of lead bytes: the ']' behind it is a candidate.
    const Text euroAfterPairs(text + "\x80]");
    EXPECT_EQ(core::FindText(euroAfterPairs, Text("]"), 1, false), expected);
}

// The search takes shortcuts over long texts; on many small texts of letters, brackets, lead
// bytes and the high bytes that stand alone it must agree with the plain rule: visit candidates
// one by one.
TEST(FindText, AgreesWithCandidateByCandidateSearch) {
    // The plain rule: turn the start into a 0-based index, settle the empty cases, then compare at
    // each candidate, stepping two bytes past a lead byte.
    const auto reference = [](const std::string& text, const std::string& find, std::int32_t start,
                              bool caseInsensitive) -> std::int32_t {
        const auto fold = [&](unsigned char c) {
            return caseInsensitive && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
        };
        // Testing start < 1 before subtracting keeps start - 1 from being taken on the smallest
        // values.
        std::size_t at = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
        // This check comes before the empty-find one, so an empty find past the end or in an empty
        // text gives -1, as the EmptyFind cases expect.
        if (at >= text.size()) {
            return -1;
        }
        if (find.empty()) {
            return 1;
        }
        const auto isLead = [](char byte) {
            return static_cast<unsigned char>(byte) >= 0x81 && static_cast<unsigned char>(byte) <= 0xFE;
        };
        // A lead byte at the last index steps past the end, which ends the loop.
        for (; at < text.size(); at += isLead(text[at]) ? 2 : 1) {
            // Candidates only move forward, so once the rest is shorter than the find, no later
            // one can match.
            if (text.size() - at < find.size()) {
                return -1;
            }
            bool equal = true;
            // Each byte is folded and compared from the candidate on, so a match may end in the
            // middle of a pair.
            for (std::size_t i = 0; i < find.size() && equal; ++i) {
                equal = fold(static_cast<unsigned char>(text[at + i])) == fold(static_cast<unsigned char>(find[i]));
            }
            if (equal) {
                return static_cast<std::int32_t>(at + 1);
            }
        }
        return -1;
    };
    // Both cases of a letter for folding, ']', the lead bytes 0x81 and 0xC4, a plain letter, and
    // the lone bytes 0x80 and 0xFF.
    const std::string alphabet = "aA]\x81\xC4x\x80\xFF";
    std::uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, so every run checks the same 20000 cases. The
    // shift drops the low bits, which repeat in short cycles.
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 20000; ++round) {
        // Texts of 0 to 13 bytes.
        std::string text(next(14), ' ');
        for (char& byte : text) {
            byte = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
        }
        // Finds of 1 to 3 bytes; the empty find is covered by the listed cases.
        std::string find(1 + next(3), ' ');
        for (char& byte : find) {
            byte = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
        }
        // Starts from -2 to 14 reach both below 1 and past the end of the longest text.
        const auto start = static_cast<std::int32_t>(next(17)) - 2;
        const bool caseInsensitive = next(2) == 1;
        // ASSERT stops at the first disagreement, and the message prints the inputs needed to
        // reproduce it.
        ASSERT_EQ(core::FindText(Text(text), Text(find), start, caseInsensitive),
                  reference(text, find, start, caseInsensitive))
            << testing::PrintToString(text) << " " << testing::PrintToString(find) << " " << start << " "
            << caseInsensitive;
    }
}

// ---- ReplaceSubtext ----

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string find;
    std::string replacement;
    // nullopt replaces from the first byte.
    std::optional<std::int32_t> start;
    // nullopt replaces every occurrence; a number caps how many are replaced.
    std::optional<std::int32_t> count;
    // Opposite in sense to FindCase: true matches case exactly.
    bool caseSensitive;
    std::string result;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class ReplaceSubtextTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceSubtextTest, Replaces) {
    const ReplaceCase& c = GetParam();
    const Text result =
        core::ReplaceSubtext(Text(c.text), Text(c.find), Text(c.replacement), c.start, c.count, c.caseSensitive);
    // The result is present even when the text is empty or nothing is replaced.
    EXPECT_FALSE(result.IsMissing());
    EXPECT_EQ(result.Bytes(), c.result);
}

// The cases follow the candidate rules of FindText. Matches never overlap, and an inserted
// replacement is not scanned again. Second bytes of pairs are skipped, while 0x80 and 0xFF stand
// alone. An empty find leaves the text as it is.
INSTANTIATE_TEST_SUITE_P(
    Replace, ReplaceSubtextTest,
    testing::Values(
        ReplaceCase{"Every", "a#b#c", "#", "-", std::nullopt, std::nullopt, true, "a-b-c"},
        ReplaceCase{"NoOverlap", "aaa", "aa", "b", std::nullopt, std::nullopt, true, "ba"},
        ReplaceCase{"ReplacementNotScannedAgain", "aa", "a", "aa", std::nullopt, std::nullopt, true, "aaaa"},
        ReplaceCase{"Removal", "a#b", "#", "", std::nullopt, std::nullopt, true, "ab"},
        ReplaceCase{"SecondByteIsSkipped", "\x81[[", "[", "-", std::nullopt, std::nullopt, true, "\x81[-"},
        ReplaceCase{"HighestLeadByteSkipsSecondByte", "\xFE[[", "[", "-", std::nullopt, std::nullopt, true,
                    "\xFE[-"},
        ReplaceCase{"EuroStandsAlone", "\x80[[", "[", "-", std::nullopt, std::nullopt, true, "\x80--"},
        ReplaceCase{"FFStandsAlone", "\xFF[[", "[", "-", std::nullopt, std::nullopt, true, "\xFF--"},
        ReplaceCase{"RestShorterThanFind", "abcab", "abc", "X", std::nullopt, std::nullopt, true, "Xab"},
        ReplaceCase{"HighByteAtEnd", "a\x81", "a", "X", std::nullopt, std::nullopt, true, "X\x81"},
        ReplaceCase{"EmptyText", "", "a", "X", std::nullopt, std::nullopt, true, ""},
        ReplaceCase{"EmptyFind", "abc", "", "X", std::nullopt, std::nullopt, true, "abc"},
        ReplaceCase{"FromStart", "a#b#c", "#", "-", 3, std::nullopt, true, "a#b-c"},
        ReplaceCase{"AtMostCount", "a#b#c", "#", "-", std::nullopt, 1, true, "a-b#c"},
        ReplaceCase{"CaseSensitive", "aBc", "b", "X", std::nullopt, std::nullopt, true, "aBc"},
        ReplaceCase{"CaseInsensitive", "aBc", "b", "X", std::nullopt, std::nullopt, false, "aXc"},
        ReplaceCase{"QuotePlaceholder", "x\x23\xD2\xFD\xBA\xC5y", "\x23\xD2\xFD\xBA\xC5", "\"", std::nullopt,
                    std::nullopt, true, "x\"y"}), // "#引号"
    test_support::CaseName);

// ---- GetTextLength and MidText count plain bytes ----

TEST(GetTextLength, CountsBytesBeforeTheZero) {
    // A missing text counts as 0, like an empty one.
    EXPECT_EQ(core::GetTextLength(Text()), 0);
    EXPECT_EQ(core::GetTextLength(Text("")), 0);
    EXPECT_EQ(core::GetTextLength(Text("abc")), 3);
    EXPECT_EQ(core::GetTextLength(Text("\xC4\xE3\xBA\xC3")), 4); // 你好
    EXPECT_EQ(core::GetTextLength(Text(std::string_view("ab\0cd", 5))), 2);
}

struct MidCase {
    const char* name;
    std::string text;
    // The 1-based byte position of the first byte taken.
    std::int32_t start;
    // The number of bytes to take, clipped at the end of the text.
    std::int32_t length;
    std::string piece;
};

void PrintTo(const MidCase& c, std::ostream* out) { *out << c.name; }

class MidTextTest : public testing::TestWithParam<MidCase> {};

TEST_P(MidTextTest, CutsPlainBytes) {
    const MidCase& c = GetParam();
    const Text piece = core::MidText(Text(c.text), c.start, c.length);
    EXPECT_FALSE(piece.IsMissing());
    EXPECT_EQ(piece.Bytes(), c.piece);
}

// A start of 0, a negative start or one past the end, and a length of 0 or less all give an empty,
// present text. From 6 with INT_MAX the length is clipped to the one byte left, and pairs are cut
// without regard to characters.
INSTANTIATE_TEST_SUITE_P(
    Mid, MidTextTest,
    testing::Values(MidCase{"Inside", "abcdef", 2, 3, "bcd"},
                    MidCase{"EndsAtTextEnd", "abcdef", 5, 10, "ef"},
                    MidCase{"LargestLength", "abcdef", 6, INT_MAX, "f"},
                    MidCase{"StartZero", "abcdef", 0, 3, ""},
                    MidCase{"StartNegative", "abcdef", -1, 3, ""},
                    MidCase{"StartBeyond", "abcdef", 7, 3, ""},
                    MidCase{"LengthZero", "abcdef", 2, 0, ""},
                    MidCase{"LengthNegative", "abcdef", 2, -1, ""},
                    MidCase{"SplitsDoubleByteCharacters", "\xC4\xE3\xBA\xC3", 2, 2, "\xE3\xBA"}),
    test_support::CaseName);

} // namespace
