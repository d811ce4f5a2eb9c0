// DecodeToWide, EncodeFromWide and Utf8ToGbk: how results are sized and filled, also when a
// conversion fails or runs out of room.
#include "text/code_page_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using text::DecodeToWide;
using text::EncodeFromWide;
using text::Utf8ToGbk;

// A missing value, or these bytes.
using Bytes = std::optional<std::string>;
const Bytes kMissing = std::nullopt;

core::Text MakeText(const Bytes& bytes) { return bytes ? core::Text(*bytes) : core::Text(); }
// Exactly as long as the bytes, so that a read past its end is a heap overflow the sanitizer sees.
core::ByteArray MakeArray(const Bytes& bytes) {
    return bytes ? core::ByteArray(bytes->data(), bytes->size()) : core::ByteArray();
}
Bytes BytesOf(const core::Text& text) { return text.IsMissing() ? kMissing : Bytes(std::string(text.Bytes())); }
Bytes BytesOf(const core::ByteArray& array) { return array.IsMissing() ? kMissing : Bytes(std::string(array.View())); }

std::string B(std::initializer_list<int> bytes) {
    std::string result;
    for (const int byte : bytes) {
        result.push_back(static_cast<char>(byte));
    }
    return result;
}

const std::string kNiHaoUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD"; // 你好
const std::string kNiHaoGbk = "\xC4\xE3\xBA\xC3";          // 你好
const std::string kNiHaoWide = B({0x60, 0x4F, 0x7D, 0x59});
const std::string kZeroUnit = B({0, 0});
const std::string kSubstitute = B({0xFD, 0xFF}); // U+FFFD

std::string Repeated(const std::string& piece, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += piece;
    }
    return result;
}

// ---- DecodeToWide ----

struct DecodeCase {
    const char* name;
    Bytes input;
    text::OptionalCodePage codePage;
    Bytes array;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeToWideTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeToWideTest, SizesByTheDefaultCodePageAndFills) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(BytesOf(DecodeToWide(MakeText(c.input), c.codePage)), c.array);
}

INSTANTIATE_TEST_SUITE_P(
    Conversion, DecodeToWideTest,
    testing::Values(
        DecodeCase{"Ascii", "abc", std::nullopt, B({0x61, 0, 0x62, 0, 0x63, 0, 0, 0})},
        // GBK reads the six bytes as three pairs: n = 4, one unit more than UTF-8 yields.
        DecodeCase{"ChineseLeavesSurplusZeroUnit", kNiHaoUtf8, std::nullopt, kNiHaoWide + kZeroUnit + kZeroUnit},
        DecodeCase{"Utf8Given", kNiHaoUtf8, 65001u, kNiHaoWide + kZeroUnit + kZeroUnit},
        DecodeCase{"EmptyText", "", std::nullopt, kZeroUnit},
        DecodeCase{"MissingText", kMissing, std::nullopt, kMissing},
        DecodeCase{"MissingTextWithCodePage", kMissing, 936u, kMissing},
        // A given 0 is the system's default code page, not "not given": no surplus then.
        DecodeCase{"ZeroGivenDecodesGbk", kNiHaoGbk, 0u, kNiHaoWide + kZeroUnit},
        DecodeCase{"ZeroGivenReadsUtf8BytesAsGbk", kNiHaoUtf8, 0u, B({0x63, 0x6D, 0xB2, 0x72, 0xBD, 0x30, 0, 0})},
        DecodeCase{"GbkGiven", kNiHaoGbk, 936u, kNiHaoWide + kZeroUnit},
        DecodeCase{"UnknownCodePageWritesNothing", "abc", 1252u, std::string(8, '\0')},
        // Invalid UTF-8 that fits the GBK count keeps its length: one substitute per byte here,
        // and two surplus zero units behind a truncated 你 (E4 BD is one GBK pair, one U+FFFD).
        DecodeCase{"InvalidUtf8ThatFits", "a\x80\x80" "b", std::nullopt,
                   B({0x61, 0, 0xFD, 0xFF, 0xFD, 0xFF, 0x62, 0, 0, 0})},
        DecodeCase{"InvalidUtf8KeepsTheSurplus", kNiHaoUtf8 + "\xE4\xBD", std::nullopt,
                   kNiHaoWide + kSubstitute + kZeroUnit + kZeroUnit},
        // Decodings that need more units than GBK counts get their own count, zero unit and all:
        // 81 41 counts one pair (n = 2) but needs U+FFFD, A and the zero unit; a lone surrogate
        // ED A0 80 counts a pair and a byte but gives three substitutes; a pair written as two
        // three-byte sequences counts three pairs and gives six.
        DecodeCase{"InvalidUtf8BeyondTheGbkCount", "\x81" "A", std::nullopt, kSubstitute + B({0x41, 0}) + kZeroUnit},
        DecodeCase{"LoneSurrogate", "\xED\xA0\x80", std::nullopt, Repeated(kSubstitute, 3) + kZeroUnit},
        DecodeCase{"Cesu8Pair", "\xED\xA0\xBD\xED\xB8\x80", std::nullopt, Repeated(kSubstitute, 6) + kZeroUnit},
        DecodeCase{"EuroSign", "\xE2\x82\xAC", std::nullopt, B({0xAC, 0x20, 0, 0, 0, 0})}),
    test_support::CaseName);

// ---- EncodeFromWide ----

struct EncodeCase {
    const char* name;
    Bytes array;
    text::OptionalCodePage codePage;
    Bytes text;
};

void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.name; }

class EncodeFromWideTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeFromWideTest, SizesByTheDefaultCodePageAndFills) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(BytesOf(EncodeFromWide(MakeArray(c.array), c.codePage)), c.text);
}

const std::string kEuroWide = B({0xAC, 0x20});
const std::string kEuroUtf8 = "\xE2\x82\xAC";

INSTANTIATE_TEST_SUITE_P(
    Conversion, EncodeFromWideTest,
    testing::Values(
        EncodeCase{"Ascii", B({0x61, 0, 0x62, 0, 0x63, 0, 0, 0}), std::nullopt, "abc"},
        EncodeCase{"ChineseToGbk", kNiHaoWide + kZeroUnit + kZeroUnit, 936u, kNiHaoGbk},
        EncodeCase{"NotGivenIsZeroGiven", kNiHaoWide + kZeroUnit + kZeroUnit, std::nullopt, kNiHaoGbk},
        EncodeCase{"ZeroGiven", kNiHaoWide + kZeroUnit + kZeroUnit, 0u, kNiHaoGbk},
        EncodeCase{"ChineseToUtf8", kNiHaoWide + kZeroUnit, 65001u, kNiHaoUtf8},
        EncodeCase{"StopsAtFirstZeroUnit", B({0x61, 0, 0, 0, 0x62, 0}), std::nullopt, "a"},
        EncodeCase{"OneZeroUnitIsEmptyText", kZeroUnit, std::nullopt, ""},
        // m = 4 counted in GBK; an unknown code page writes nothing and leaves the 2m spaces.
        EncodeCase{"UnknownCodePageGivesSpaces", B({0x61, 0, 0x62, 0, 0x63, 0, 0, 0}), 1252u, std::string(8, ' ')},
        // The euro sign is one byte in GBK and three in UTF-8: m = 4, room 8, two signs fit and
        // the spaces behind them stay.
        EncodeCase{"Utf8RunsOutOfRoom", kEuroWide + kEuroWide + kEuroWide + kZeroUnit, 65001u,
                   kEuroUtf8 + kEuroUtf8 + "  "},
        EncodeCase{"MissingArray", kMissing, 936u, kMissing},
        // Without a zero unit the array ends the units; nothing past it is read.
        EncodeCase{"NoZeroUnitReadsAllUnits", B({0x61, 0, 0x62, 0}), 936u, "ab"},
        EncodeCase{"OddLengthDropsLastByte", B({0x61, 0, 0x62}), 936u, "a"},
        EncodeCase{"EmptyArrayIsEmptyText", "", 936u, ""}),
    test_support::CaseName);

// ---- Utf8ToGbk ----

struct Utf8ToGbkCase {
    const char* name;
    Bytes utf8;
    Bytes gbk;
};

void PrintTo(const Utf8ToGbkCase& c, std::ostream* out) { *out << c.name; }

class Utf8ToGbkTest : public testing::TestWithParam<Utf8ToGbkCase> {};

TEST_P(Utf8ToGbkTest, Converts) {
    const Utf8ToGbkCase& c = GetParam();
    const core::Text utf8 = MakeText(c.utf8);
    EXPECT_EQ(BytesOf(Utf8ToGbk(utf8)), c.gbk);
    EXPECT_EQ(BytesOf(utf8), c.utf8) << "the caller's text is only read";
}

TEST_P(Utf8ToGbkTest, ConvertsATextHandedOver) {
    const Utf8ToGbkCase& c = GetParam();
    EXPECT_EQ(BytesOf(Utf8ToGbk(MakeText(c.utf8))), c.gbk);
}

INSTANTIATE_TEST_SUITE_P(
    Conversion, Utf8ToGbkTest,
    testing::Values(
        Utf8ToGbkCase{"Ascii", "abc", "abc"},
        Utf8ToGbkCase{"Chinese", kNiHaoUtf8, kNiHaoGbk},
        Utf8ToGbkCase{"EmptyText", "", ""},
        Utf8ToGbkCase{"MissingText", kMissing, kMissing},
        Utf8ToGbkCase{"Answer",
                      "{\"links\":{\"\xE6\x96\x87\xE4\xBB\xB6\":[\"http://a/1\"]}}", // 文件
                      "{\"links\":{\"\xCE\xC4\xBC\xFE\":[\"http://a/1\"]}}"},
        Utf8ToGbkCase{"EuroSign", kEuroUtf8, "\x80"},
        Utf8ToGbkCase{"CharacterGbkLacks", "a\xF0\x9F\x98\x80" "b", "a?b"}, // an emoji
        Utf8ToGbkCase{"InvalidBytesThatFit", "a\x80\x80" "b", "a??b"},
        // More units than the GBK count (see DecodeToWide above): nothing is cut off.
        Utf8ToGbkCase{"InvalidUtf8BeyondTheGbkCount", "\x81" "A", "?A"},
        Utf8ToGbkCase{"InvalidUtf8KeepsTheTail", "\xC0" "A" "\xC0" "A", "?A?A"},
        Utf8ToGbkCase{"LoneSurrogateKeepsTheTail", "s\xED\xA0\x80.zip\":[\"l\"]}}", "s???.zip\":[\"l\"]}}"},
        Utf8ToGbkCase{"Cesu8PairKeepsTheTail", "\xED\xA0\xBD\xED\xB8\x80.zip]}}", "??????.zip]}}"}),
    test_support::CaseName);

} // namespace
