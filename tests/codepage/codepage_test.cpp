// Counting and converting between code pages 0, 936, 65001 and UTF-16.
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using codepage::MultiByteToWideChar;
using codepage::WideCharToMultiByte;

// First asks for the size with a null buffer and zero room, then converts into exactly that many
// units and expects the same count back. A refused input gives size 0 and an empty vector. With
// inputLength -1 the count includes the terminating zero, which is why most expectations end in 0.
std::vector<char16_t> Decode(std::uint32_t codePage, const std::string& input, int inputLength) {
    const int size = MultiByteToWideChar(codePage, 0, input.c_str(), inputLength, nullptr, 0);
    std::vector<char16_t> units(static_cast<std::size_t>(size));
    if (size > 0) {
        EXPECT_EQ(MultiByteToWideChar(codePage, 0, input.c_str(), inputLength, units.data(), size), size);
    }
    return units;
}

// Same two-call pattern for encoding. The buffer is prefilled with '\x01' so any unwritten byte
// shows up. The default-character and used-default arguments stay null, because any other value is
// refused, as CodepageRefusal shows.
std::string Encode(std::uint32_t codePage, const std::u16string& input, int inputLength) {
    const int size = WideCharToMultiByte(codePage, 0, input.c_str(), inputLength, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\x01');
    if (size > 0) {
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, input.c_str(), inputLength, bytes.data(), size, nullptr, nullptr),
                  size);
    }
    return bytes;
}

// ---- Decoding: what each input yields, counted and converted ----

struct DecodeCase {
    const char* name;
    std::uint32_t codePage;
    std::string input;
    // -1 means read up to and including the terminating zero; any other value is an exact byte
    // count with no terminator added.
    int inputLength;
    std::vector<char16_t> units;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, CountsAndConverts) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Decode(c.codePage, c.input, c.inputLength), c.units);
}

const std::string kNiHaoUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD"; // 你好
const std::string kNiHaoGbk = "\xC4\xE3\xBA\xC3";          // 你好

// Worked cases: E4 BD starts a three-byte sequence, but 'a' is no continuation byte, so the two
// bytes give one U+FFFD. C0 can never start a sequence, so C0 80 gives two. ED A0 80 (an encoded
// surrogate) gives three, and F4 90 80 80 (above U+10FFFF) gives four. Read as 936, the six UTF-8
// bytes form three lead/trail pairs and give three units. In 936, 0x81 followed by a space gives
// U+FFFD and keeps the space.
INSTANTIATE_TEST_SUITE_P(
    Codepage, DecodeTest,
    testing::Values(
        DecodeCase{"Utf8Ascii", 65001, "abc", -1, {u'a', u'b', u'c', 0}},
        DecodeCase{"Utf8Chinese", 65001, kNiHaoUtf8, -1, {0x4F60, 0x597D, 0}},
        DecodeCase{"Utf8ExplicitLengthHasNoTerminator", 65001, "abc", 2, {u'a', u'b'}},
        DecodeCase{"Utf8EmptyCountsItsZero", 65001, "", -1, {0}},
        DecodeCase{"Utf8FourBytesMakeSurrogatePair", 65001, "\xF0\x9F\x98\x80", -1, {0xD83D, 0xDE00, 0}},
        DecodeCase{"Utf8LoneContinuationByte", 65001, "\x81" "A", -1, {0xFFFD, u'A', 0}},
        DecodeCase{"Utf8CutSequenceIsOneSubpart", 65001, "\xE4\xBD" "a", -1, {0xFFFD, u'a', 0}},
        DecodeCase{"Utf8CutSequenceBeforeZero", 65001, "\xE4\xBD", -1, {0xFFFD, 0}},
        DecodeCase{"Utf8OverlongIsTwoSubparts", 65001, "\xC0\x80", 2, {0xFFFD, 0xFFFD}},
        DecodeCase{"Utf8EncodedSurrogate", 65001, "\xED\xA0\x80", -1, {0xFFFD, 0xFFFD, 0xFFFD, 0}},
        DecodeCase{"Utf8BeyondLastCodePoint", 65001, "\xF4\x90\x80\x80", -1, {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0}},
        DecodeCase{"Utf8ByteFF", 65001, "\xFF", -1, {0xFFFD, 0}},
        DecodeCase{"Utf8ZeroInsideExplicitLength", 65001, std::string("a\0b", 3), 3, {u'a', 0, u'b'}},
        DecodeCase{"GbkChinese", 936, kNiHaoGbk, -1, {0x4F60, 0x597D, 0}},
        DecodeCase{"SystemDefaultIsGbk", 0, kNiHaoGbk, -1, {0x4F60, 0x597D, 0}},
        DecodeCase{"GbkEuroSign", 936, "\x80", -1, {0x20AC, 0}},
        DecodeCase{"GbkTrailByteInAsciiRange", 936, "\x81\x41" /* 丄 */, -1, {0x4E04, 0}},
        DecodeCase{"GbkLeadWithoutTrailKeepsNextByte", 936, "\x81 x", -1, {0xFFFD, u' ', u'x', 0}},
        DecodeCase{"GbkLeadBeforeZero", 936, "a\xC4", -1, {u'a', 0xFFFD, 0}},
        DecodeCase{"GbkLeadAtExplicitEnd", 936, "\xC4", 1, {0xFFFD}},
        DecodeCase{"GbkUndefinedPairIsOneSubstitute", 936, "\xA1\x40" "a", -1, {0xFFFD, u'a', 0}},
        DecodeCase{"GbkByteFF", 936, "\xFF" "a", -1, {0xFFFD, u'a', 0}},
        DecodeCase{"GbkReadOfUtf8CountsPairs", 936, kNiHaoUtf8, -1, {0x6D63, 0x72B2, 0x30BD, 0}}),
    test_support::CaseName);

// ---- Encoding ----

struct EncodeCase {
    const char* name;
    std::uint32_t codePage;
    std::u16string input;
    int inputLength;
    // The expected output, including the trailing zero when inputLength is -1.
    std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.name; }

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, CountsAndConverts) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(Encode(c.codePage, c.input, c.inputLength), c.bytes);
}

// Length 1 converts only 你, giving C4 E3 with no zero. A surrogate pair is one '?' in 936, not
// two. A high surrogate at the end of an explicit length also becomes '?'. In 65001 a lone
// surrogate becomes EF BF BD, the UTF-8 bytes of U+FFFD, rather than '?'.
INSTANTIATE_TEST_SUITE_P(
    Codepage, EncodeTest,
    testing::Values(
        EncodeCase{"GbkChinese", 936, u"你好", -1, kNiHaoGbk + std::string(1, '\0')},
        EncodeCase{"SystemDefaultIsGbk", 0, u"你好", -1, kNiHaoGbk + std::string(1, '\0')},
        EncodeCase{"GbkExplicitLength", 936, u"你好", 1, "\xC4\xE3"},
        EncodeCase{"GbkEmptyCountsItsZero", 936, u"", -1, std::string(1, '\0')},
        EncodeCase{"GbkEuroSign", 936, u"\u20AC", -1, std::string("\x80", 1) + '\0'},
        EncodeCase{"GbkLacksThai", 936, u"a\u0E01b", -1, std::string("a?b", 3) + '\0'},
        EncodeCase{"GbkSurrogatePairIsOneSubstitute", 936, u"\U0001F600x", -1, std::string("?x", 2) + '\0'},
        EncodeCase{"GbkTagCharacterIsOneSubstitute", 936, u"a\U000E0050b", -1, std::string("a?b", 3) + '\0'},
        EncodeCase{"GbkLoneHighSurrogate", 936, std::u16string{0xD800, u'a'}, -1, std::string("?a", 2) + '\0'},
        EncodeCase{"GbkLoneLowSurrogate", 936, std::u16string{0xDC00}, -1, std::string("?", 1) + '\0'},
        EncodeCase{"GbkHighSurrogateAtExplicitEnd", 936, std::u16string{u'a', 0xD800}, 2, "a?"},
        EncodeCase{"Utf8Chinese", 65001, u"你好", -1, kNiHaoUtf8 + std::string(1, '\0')},
        EncodeCase{"Utf8SurrogatePair", 65001, u"\U0001F600", -1, std::string("\xF0\x9F\x98\x80") + '\0'},
        EncodeCase{"Utf8LoneSurrogate", 65001, std::u16string{0xD800, u'a'}, -1,
                   std::string("\xEF\xBF\xBD" "a") + '\0'}),
    test_support::CaseName);

// ---- Room: too little gives 0 and leaves the whole characters that fit ----

TEST(CodepageRoom, DecodeWithTooLittleRoomWritesWhatFits) {
    // With too little room the call returns 0 but leaves every whole character that fit, and the
    // 0x7777 sentinels show nothing else was touched. For example, "abc" needs 4 units with its
    // zero; room 3 holds a, b and c but not the zero. 'a' plus a surrogate pair needs 3 units plus
    // the zero; room 2 takes only 'a', because the pair is not split.
    struct Case {
        const char* name;
        std::uint32_t codePage;
        std::string input;
        int room;
        std::vector<char16_t> written;
    };
    const std::vector<Case> cases{
        {"Utf8ZeroUnitDoesNotFit", 65001, "abc", 3, {u'a', u'b', u'c'}},
        {"Utf8PairIsNotSplit", 65001, "a\xF0\x9F\x98\x80", 2, {u'a'}},
        {"Utf8SubstituteDoesNotFit", 65001, "\x81" "A", 0 + 1, {0xFFFD}},
        {"GbkOneOfTwo", 936, kNiHaoGbk, 1, {0x4F60}},
        {"GbkSubstituteDoesNotFit", 936, "a\xFF", 1, {u'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char16_t> buffer(8, 0x7777);
        EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.input.c_str(), -1, buffer.data(), c.room), 0);
        std::vector<char16_t> expected = c.written;
        expected.resize(8, 0x7777);
        EXPECT_EQ(buffer, expected);
    }
}

// 你好 needs 5 bytes. Room 3 takes C4 E3 and will not split the second character's two bytes, and
// room 4 takes both characters but not the zero. In UTF-8, 你 needs 3 bytes, so room 3 after 'a'
// holds only 'a'.
TEST(CodepageRoom, EncodeWithTooLittleRoomWritesWhatFits) {
    struct Case {
        const char* name;
        std::uint32_t codePage;
        std::u16string input;
        int room;
        std::string written;
    };
    const std::vector<Case> cases{
        {"GbkPairIsNotSplit", 936, u"你好", 3, "\xC4\xE3"},
        {"GbkZeroByteDoesNotFit", 936, u"你好", 4, kNiHaoGbk},
        {"GbkSubstituteDoesNotFit", 936, u"ab\u0E01", 2, "ab"},
        {"Utf8CharacterIsNotSplit", 65001, u"a你", 3, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer(8, '#');
        EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, c.input.c_str(), -1, buffer.data(), c.room, nullptr, nullptr), 0);
        EXPECT_EQ(buffer, c.written + std::string(8 - c.written.size(), '#'));
    }
}

// Room equal to the counted size, terminator included, succeeds and returns that size.
TEST(CodepageRoom, ExactRoomSucceeds) {
    std::vector<char16_t> units(4);
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "abc", -1, units.data(), 4), 4);
    std::string bytes(5, '#');
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"你好", -1, bytes.data(), 5, nullptr, nullptr), 5);
    EXPECT_EQ(bytes, kNiHaoGbk + std::string(1, '\0'));
}

// ---- What counts nothing and converts nothing ----

TEST(CodepageRefusal, UnknownCodePagesAndBadArgumentsGiveZeroAndWriteNothing) {
    // Sentinel-filled buffers let the final checks prove that no refused call wrote anything.
    std::vector<char16_t> units(8, 0x7777);
    const std::vector<char16_t> untouched = units;
    std::string bytes(8, '#');
    const std::string untouchedBytes = bytes;
    // Every code page here is refused, including 54936 and 1200; only 0, 936 and 65001 are
    // accepted elsewhere in this file.
    for (const std::uint32_t codePage : {1u, 437u, 1252u, 54936u, 65000u, 1200u}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(MultiByteToWideChar(codePage, 0, "abc", -1, nullptr, 0), 0);
        EXPECT_EQ(MultiByteToWideChar(codePage, 0, "abc", -1, units.data(), 8), 0);
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 0);
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, u"abc", -1, bytes.data(), 8, nullptr, nullptr), 0);
    }
    // Refused arguments: a null input, length 0, a length below -1, nonzero flags, a null output
    // with nonzero room, and, when encoding, a non-null default character or used-default flag.
    // Each gives 0.
    EXPECT_EQ(MultiByteToWideChar(65001, 0, nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "abc", 0, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "abc", -2, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(65001, 1, "abc", -1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "abc", -1, nullptr, 4), 0);
    EXPECT_EQ(WideCharToMultiByte(936, 0, nullptr, -1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"abc", 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(936, 1, u"abc", -1, nullptr, 0, nullptr, nullptr), 0);
    bool usedDefault = false;
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"abc", -1, nullptr, 0, "*", nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"abc", -1, nullptr, 0, nullptr, &usedDefault), 0);
    EXPECT_EQ(units, untouched);
    EXPECT_EQ(bytes, untouchedBytes);
}

// ---- Whole code pages: the count always equals what the conversion writes ----

// Every two-byte input in 936: a lead and trail pair is always one unit, known or not, and a
// known character comes back to the same bytes.
TEST(CodepageWhole, EveryGbkByteTwoCountsAsItConvertsAndKnownPairsRoundTrip) {
    // Walks all 65536 two-byte inputs with an explicit length of 2, so no terminator is counted.
    int knownPairs = 0;
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const char input[2] = {static_cast<char>(first), static_cast<char>(second)};
            const int count = MultiByteToWideChar(936, 0, input, 2, nullptr, 0);
            char16_t units[2] = {0x7777, 0x7777};
            ASSERT_EQ(MultiByteToWideChar(936, 0, input, 2, units, count), count) << first << ' ' << second;
            // Lead 0x81..0xFE with trail 0x40..0xFE other than 0x7F is one unit, mapped or U+FFFD.
            // Anything else gives two units, for example 0x81 0x7F becomes U+FFFD followed by the
            // 0x7F unit.
            const bool pair = first >= 0x81 && first <= 0xFE && second >= 0x40 && second <= 0xFE && second != 0x7F;
            ASSERT_EQ(count, pair ? 1 : 2) << first << ' ' << second;
            // Only a mapped pair must encode back to exactly its two original bytes.
            if (pair && units[0] != 0xFFFD) {
                ++knownPairs;
                char back[2] = {};
                ASSERT_EQ(WideCharToMultiByte(936, 0, units, 1, back, 2, nullptr, nullptr), 2);
                ASSERT_EQ(std::string(back, 2), std::string(input, 2)) << first << ' ' << second;
            }
        }
    }
    EXPECT_GT(knownPairs, 21000); // all of GBK but its user-defined areas
}

// Every BMP unit, one call: the 936 count of the whole run equals the bytes written, and each
// unit takes one byte ('?', an ASCII letter, the euro sign) or two.
TEST(CodepageWhole, EveryBmpUnitEncodesToGbkAsCounted) {
    std::u16string all;
    // Starts at 1 and skips surrogates, so no zero unit ends the -1 input early and every unit
    // stands for a character.
    for (char32_t unit = 1; unit < 0x10000; ++unit) {
        if (unit < 0xD800 || unit > 0xDFFF) {
            all.push_back(static_cast<char16_t>(unit));
        }
    }
    const int count = WideCharToMultiByte(936, 0, all.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    ASSERT_EQ(WideCharToMultiByte(936, 0, all.c_str(), -1, bytes.data(), count, nullptr, nullptr), count);
    // Loose bounds: more than one byte per unit on average, yet fewer than two. The count also
    // includes the terminating zero.
    EXPECT_GT(count, static_cast<int>(all.size()));
    EXPECT_LT(count, static_cast<int>(all.size() * 2));
    EXPECT_EQ(bytes.back(), '\0');
}

// 936 has nothing beyond the BMP: every such code point is one '?', as counted.
TEST(CodepageWhole, EveryCodePointBeyondTheBmpEncodesToGbkAsOneSubstitute) {
    std::u16string all;
    for (char32_t codePoint = 0x10000; codePoint <= 0x10FFFF; ++codePoint) {
        // Standard surrogate split: U+10000 gives D800 DC00 and U+10FFFF gives DBFF DFFF.
        all.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
        all.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
    }
    // One '?' per pair, so all.size() / 2 of them, then the zero.
    EXPECT_EQ(Encode(936, all, -1), std::string(all.size() / 2, '?') + '\0');
}

// Unit by unit as well: a size query never disagrees with the conversion it sizes.
TEST(CodepageWhole, EachBmpUnitCountsAsItEncodesToGbk) {
    for (std::uint32_t unit = 1; unit < 0x10000; ++unit) {
        // Each unit is followed by 'x' with an explicit length of 2. The count is the unit's bytes
        // plus one, and the last byte written must be 'x', showing nothing was cut or shifted.
        // Surrogate units are included here, each on its own.
        const char16_t input[2] = {static_cast<char16_t>(unit), u'x'};
        const int count = WideCharToMultiByte(936, 0, input, 2, nullptr, 0, nullptr, nullptr);
        char bytes[4] = {};
        ASSERT_EQ(WideCharToMultiByte(936, 0, input, 2, bytes, count, nullptr, nullptr), count) << unit;
        ASSERT_EQ(bytes[count - 1], 'x') << unit;
    }
}

// Encodes every scalar value from U+0001 to U+10FFFF in one string to UTF-8 and decodes it back.
// The result must equal the input plus its terminator, and the first differing index is reported
// on failure.
TEST(CodepageWhole, EveryCodePointRoundTripsThroughUtf8) {
    std::u16string all;
    for (char32_t codePoint = 1; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            continue;
        }
        if (codePoint < 0x10000) {
            all.push_back(static_cast<char16_t>(codePoint));
        } else {
            all.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        }
    }
    const std::string utf8 = Encode(65001, all, -1);
    ASSERT_FALSE(utf8.empty());
    const std::vector<char16_t> back = Decode(65001, utf8, -1);
    const std::u16string expected = all + u'\0';
    ASSERT_EQ(back.size(), expected.size());
    const auto mismatch = std::mismatch(back.begin(), back.end(), expected.begin());
    EXPECT_TRUE(mismatch.first == back.end()) << "first difference at unit " << (mismatch.first - back.begin());
}

// ---- The pair GbkToUtf16 / Utf16ToGbk: what the routines give, with a leading ASCII run
// converted without the code page; each case puts one where a split could go wrong ----

struct PairCase {
    // The string_view fields let a case carry embedded zeros with exact lengths.
    const char* name;
    std::string_view gbk;
    std::u16string_view utf16;
};

void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class GbkPairTest : public testing::TestWithParam<PairCase> {};

// Both directions use the same table, so every case must be an exact round trip.
TEST_P(GbkPairTest, ConvertsBothWays) {
    EXPECT_EQ(codepage::GbkToUtf16(GetParam().gbk), GetParam().utf16);
    EXPECT_EQ(codepage::Utf16ToGbk(GetParam().utf16), GetParam().gbk);
}

// Cases place a GBK pair at the start, after 17 ASCII bytes, and with trail byte 0x40, which is
// '@' when read as ASCII. The last case has 5 bytes and 4 units, and its zeros pass through as
// characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, GbkPairTest,
    testing::Values(PairCase{"Empty", "", u""},
                    PairCase{"ChineseFirst", "\xD6\xD0\xCE\xC4" "ab", u"中文ab"},
                    PairCase{"AsciiOnlyLongerThanABlock", "http://127.0.0.1:8080/download/12345/a.zip",
                             u"http://127.0.0.1:8080/download/12345/a.zip"},
                    PairCase{"ChineseAfterAMoreThanABlockOfAscii", "0123456789abcdefg\xD6\xD0" "z",
                             u"0123456789abcdefg中z"},
                    PairCase{"PairWithAnAsciiTrailByte", "ab\x81\x40" "cd", u"ab\u4E02cd"},
                    PairCase{"EuroAfterAscii", "a\x80", u"a\u20AC"},
                    PairCase{"ZerosPassAsZeros", std::string_view("a\0\xD6\xD0\0", 5), std::u16string_view(u"a\0中\0", 4)}),
    test_support::CaseName);

// Failures after an ASCII run still give one substitute each: '?' for an unmappable character or a
// trailing lone high surrogate, and U+FFFD for byte 0xFF or a lead byte at the end.
TEST(GbkPair, SubstitutesAfterAscii) {
    EXPECT_EQ(codepage::Utf16ToGbk(u"ab\u0E01"), "ab?");
    EXPECT_EQ(codepage::Utf16ToGbk(std::u16string(u"ab") + char16_t{0xD800}), "ab?");
    EXPECT_EQ(codepage::GbkToUtf16("abcdefghij\xFF"), u"abcdefghij\uFFFD");
    EXPECT_EQ(codepage::GbkToUtf16("abcdefghij\x81"), u"abcdefghij\uFFFD");
}

} // namespace
