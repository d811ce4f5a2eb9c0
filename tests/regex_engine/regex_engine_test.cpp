// The engine class "VBScript.RegExp" through the COM layer, on real PCRE2: settings, Execute
// and its collections, global scans over empty matches and surrogate pairs, Replace's $ forms,
// and runs that PCRE2 refuses (bad patterns, invalid UTF-16, its limits).
#include "platform/regex_engine/regex_engine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "tests/support/case_name.h"

namespace {

using com::ComObject;
using com::Variant;

// The flags that Configure writes to the engine. Global defaults to true here, while a fresh
// engine reads Global as false, so a row or test that passes {} scans the whole subject.
struct Settings {
    bool ignoreCase = false;
    bool multiline = false;
    bool global = true;
};

// Each test gets its own engine. SetUp registers the engine class, starts COM and creates the
// object by its prog id. TearDown releases that object before COM is shut down.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered before ComObjectCreate looks it up by prog id. ASSERT_TRUE on
        // the creation ends SetUp at once if no engine comes back.
        regex_engine::RegisterEngineClass();
        com::CoInitialize(nullptr);
        ASSERT_TRUE(com::ComObjectCreate(engine_, com::kRegExpProgId));
    }
    void TearDown() override {
        // The test's reference to the engine is dropped while COM is still initialised, ahead of
        // CoUninitialize.
        com::ComObjectClear(engine_);
        com::CoUninitialize();
    }

    // All four properties are written on every call, so a second Configure replaces every setting
    // of the first. A failed write's ASSERT_TRUE returns only from this helper: the test is marked
    // failed but goes on running.
    void Configure(const std::u16string& pattern, Settings settings = {}) {
        ASSERT_TRUE(com::ComWriteProperty(engine_, "Pattern", Variant(pattern)));
        ASSERT_TRUE(com::ComWriteProperty(engine_, "IgnoreCase", Variant(settings.ignoreCase)));
        ASSERT_TRUE(com::ComWriteProperty(engine_, "Multiline", Variant(settings.multiline)));
        ASSERT_TRUE(com::ComWriteProperty(engine_, "Global", Variant(settings.global)));
    }

    ComObject Execute(const std::u16string& subject) {
        const Variant value(subject);
        // The result is returned as given. An empty ComObject is how a refused run shows in the
        // tests below.
        return com::ComCallObjectMethod(engine_, "Execute", {value});
    }

    // Each match as its value and first index.
    std::vector<std::pair<std::u16string, std::int32_t>> Matches(const std::u16string& subject) {
        const ComObject matches = Execute(subject);
        std::vector<std::pair<std::u16string, std::int32_t>> found;
        const auto count = static_cast<std::int32_t>(com::ComReadNumberProperty(matches, "Count"));
        for (std::int32_t i = 0; i < count; ++i) {
            const ComObject match = com::ComReadObjectProperty(matches, "Item", Variant(i));
            const Variant value = com::ComReadProperty(match, "Value");
            found.emplace_back(value.String() ? *value.String() : u"<none>",
                               static_cast<std::int32_t>(com::ComReadNumberProperty(match, "FirstIndex")));
        }
        return found;
    }

    // Gives nullopt when there is no engine, when the call fails, or when the result is not a
    // string. The tests compare a refused run against nullopt.
    std::optional<std::u16string> Replace(const std::u16string& subject, const std::u16string& replacement) {
        const Variant subjectValue(subject), replacementValue(replacement);
        const ComObject& engine = engine_;
        if (engine.IsEmpty()) {
            return std::nullopt;
        }
        // reference_wrapper holds references, so the two Variants built above are not copied into
        // the argument array.
        const std::reference_wrapper<const Variant> arguments[] = {subjectValue, replacementValue};
        auto result = engine.Get()->CallMethod("Replace", arguments);
        if (!result || !result->String()) {
            return std::nullopt;
        }
        return *result->String();
    }

    ComObject engine_;
};

using Found = std::vector<std::pair<std::u16string, std::int32_t>>;

TEST_F(EngineTest, AFreshEngineHasNoPatternAndEverySettingOff) {
    // A fresh engine reads all three flags as false and the pattern as empty. A string pattern is
    // read back exactly as written. Writing an object as the pattern, or writing a property name
    // the engine lacks, is refused.
    EXPECT_EQ(*com::ComReadProperty(engine_, "IgnoreCase").Boolean(), false);
    EXPECT_EQ(*com::ComReadProperty(engine_, "Multiline").Boolean(), false);
    EXPECT_EQ(*com::ComReadProperty(engine_, "Global").Boolean(), false);
    EXPECT_EQ(*com::ComReadProperty(engine_, "Pattern").String(), u"");
    EXPECT_TRUE(com::ComWriteProperty(engine_, "Pattern", Variant(std::u16string(u"a(b)"))));
    EXPECT_EQ(*com::ComReadProperty(engine_, "Pattern").String(), u"a(b)");
    EXPECT_FALSE(com::ComWriteProperty(engine_, "Pattern", Variant(engine_)));
    EXPECT_FALSE(com::ComWriteProperty(engine_, "Unknown", Variant(true)));
}

TEST_F(EngineTest, ExecuteGivesMatchesWithTheirGroups) {
    // On "a1 b2 cx3" the matches are "a1" at 0, "b2" at 3 and "cx3" at 6. Item indexes are passed
    // as doubles.
    Configure(u"(\\w)(x)?(\\d)");
    const ComObject matches = Execute(u"a1 b2 cx3");
    ASSERT_FALSE(matches.IsEmpty());
    EXPECT_EQ(com::ComReadNumberProperty(matches, "Count"), 3.0);

    const ComObject third = com::ComReadObjectProperty(matches, "Item", Variant(2.0));
    EXPECT_EQ(*com::ComReadProperty(third, "Value").String(), u"cx3");
    EXPECT_EQ(com::ComReadNumberProperty(third, "FirstIndex"), 6.0);
    const ComObject groups = com::ComReadObjectProperty(third, "SubMatches");
    EXPECT_EQ(com::ComReadNumberProperty(groups, "Count"), 3.0);
    EXPECT_EQ(*com::ComReadProperty(groups, "Item", Variant(0.0)).String(), u"c");
    EXPECT_EQ(*com::ComReadProperty(groups, "Item", Variant(1.0)).String(), u"x");
    EXPECT_EQ(*com::ComReadProperty(groups, "Item", Variant(2.0)).String(), u"3");

    // A group that took no part gives an empty value; an index out of range gives nothing.
    const ComObject first = com::ComReadObjectProperty(matches, "Item", Variant(0.0));
    // In "a1" the optional (x) took no part, so sub-match index 1 is an empty Variant, not an
    // empty string. Index 3 is past the three groups. Items 3 and -1 are outside the three
    // matches.
    const ComObject firstGroups = com::ComReadObjectProperty(first, "SubMatches");
    const Variant unmatched = com::ComReadProperty(firstGroups, "Item", Variant(1.0));
    EXPECT_TRUE(unmatched.IsEmpty());
    EXPECT_TRUE(com::ComReadProperty(firstGroups, "Item", Variant(3.0)).IsEmpty());
    EXPECT_TRUE(com::ComReadObjectProperty(matches, "Item", Variant(3.0)).IsEmpty());
    EXPECT_TRUE(com::ComReadObjectProperty(matches, "Item", Variant(-1.0)).IsEmpty());
    // Reading items and sub-matches leaves the collection with the single reference that `matches`
    // holds.
    EXPECT_EQ(matches.ReferenceCount(), 1u);
}

struct ScanCase {
    const char* name;
    std::u16string pattern;
    Settings settings;
    std::u16string subject;
    Found expected;
};
// Prints only the row's name, so gtest's failure output names the row instead of dumping the
// UTF-16 strings.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class EngineScanTest : public EngineTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(EngineScanTest, FindsEveryMatchInOrder) {
    Configure(GetParam().pattern, GetParam().settings);
    EXPECT_EQ(Matches(GetParam().subject), GetParam().expected);
}

// Only kFirstOnly turns Global off. The other two keep scanning the whole subject.
const Settings kFirstOnly{false, false, false};
const Settings kIgnoreCase{true, false, true};
const Settings kMultiline{false, true, true};

// Worked rows. x* on "axb" gives an empty match at 0, "x" at 1, then empty matches at 2 and 3.
// "a😀b" is four UTF-16 units, so the empty matches fall at 0, 1, 3 and 4, never at 2 inside the
// pair. In "😀中b", b sits at unit 3 because 😀 takes two units and 中 one. Without Multiline, \w$
// finds nothing in "ab\ncd\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineScanTest,
    ::testing::Values(
        ScanCase{"Global", u"b", {}, u"abcabc", {{u"b", 1}, {u"b", 4}}},
        ScanCase{"FirstOnly", u"b", kFirstOnly, u"abcabc", {{u"b", 1}}},
        ScanCase{"NoMatch", u"z", {}, u"abc", {}},
        ScanCase{"CaseSensitive", u"a", {}, u"Aa", {{u"a", 1}}},
        ScanCase{"IgnoringCase", u"a", kIgnoreCase, u"Aa", {{u"A", 0}, {u"a", 1}}},
        ScanCase{"IgnoringCaseBeyondAscii", u"ä", kIgnoreCase, u"Ää", {{u"Ä", 0}, {u"ä", 1}}},
        ScanCase{"DotStopsAtLineFeed", u"a.", {}, u"a\nab", {{u"ab", 2}}},
        ScanCase{"AnchorsAtLinesWhenMultiline", u"^\\w", kMultiline, u"ab\ncd", {{u"a", 0}, {u"c", 3}}},
        ScanCase{"AnchorsAtEndsOtherwise", u"\\w$", {}, u"ab\ncd\n", {}},
        ScanCase{"LazyLinkPattern", u"\"(.*?)\"", {}, u"\"L1\",\"L2\",\"\"", {{u"\"L1\"", 0}, {u"\"L2\"", 5}, {u"\"\"", 10}}},
        ScanCase{"EmptyMatchesStepOneCharacter", u"x*", {}, u"axb", {{u"", 0}, {u"x", 1}, {u"", 2}, {u"", 3}}},
        ScanCase{"EmptyMatchesStepOverSurrogatePairs", u"", {}, u"a😀b", {{u"", 0}, {u"", 1}, {u"", 3}, {u"", 4}}},
        ScanCase{"FirstIndexCountsUtf16Units", u"b", {}, u"😀中b", {{u"b", 3}}},
        ScanCase{"DotTakesASurrogatePairWhole", u".b", {}, u"😀b", {{u"😀b", 0}}},
        ScanCase{"EmptySubject", u"a*", {}, u"", {{u"", 0}}}),
    test_support::CaseName);

struct ReplaceCase {
    const char* name;
    std::u16string pattern;
    Settings settings;
    std::u16string replacement;
    std::u16string expected;
};
// Prints only the row's name, as PrintTo does for ScanCase.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class EngineReplaceTest : public EngineTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Every case runs over the subject "x ab-cd y".
TEST_P(EngineReplaceTest, ExpandsTheDollarForms) {
    Configure(GetParam().pattern, GetParam().settings);
    EXPECT_EQ(Replace(u"x ab-cd y", GetParam().replacement), GetParam().expected);
}

// Worked rows. In TwoDigits the ten groups cover the whole subject, so $10 is "y". No eleventh
// group exists, so $11 reads as $1 ("x") followed by a literal "1". In OneDigitThenALiteral there
// is one group, so $10 gives "a0". In EmptyMatches, y?$ matches "y" at 8 and then the empty end at
// 9, and each becomes "!".
INSTANTIATE_TEST_SUITE_P(
    Forms, EngineReplaceTest,
    ::testing::Values(
        ReplaceCase{"Plain", u"(a)(b)", {}, u"_", u"x _-cd y"},
        ReplaceCase{"Groups", u"(\\w)(\\w)", {}, u"$2$1", u"x ba-dc y"},
        ReplaceCase{"WholeMatch", u"\\w\\w", {}, u"[$&]", u"x [ab]-[cd] y"},
        ReplaceCase{"Before", u"-", {}, u"<$`>", u"x ab<x ab>cd y"},
        ReplaceCase{"After", u"-", {}, u"<$'>", u"x ab<cd y>cd y"},
        ReplaceCase{"Dollar", u"-", {}, u"$$", u"x ab$cd y"},
        ReplaceCase{"TwoDigitsWhenThatGroupExists", u"(x)( )(a)(b)(-)(c)(d)( )()(y)", {}, u"$10|$11", u"y|x1"},
        ReplaceCase{"OneDigitThenALiteral", u"(a)b", {}, u"$10", u"x a0-cd y"},
        ReplaceCase{"GroupZeroIsLiteral", u"ab", {}, u"$0", u"x $0-cd y"},
        ReplaceCase{"MissingGroupIsLiteral", u"(a)b", {}, u"$2", u"x $2-cd y"},
        ReplaceCase{"UnmatchedGroupIsEmpty", u"a(z)?b", {}, u"[$1]", u"x []-cd y"},
        ReplaceCase{"TrailingDollar", u"ab", {}, u"$", u"x $-cd y"},
        ReplaceCase{"OtherDollarForms", u"ab", {}, u"$x$", u"x $x$-cd y"},
        ReplaceCase{"FirstOnly", u"\\w\\w", kFirstOnly, u"_", u"x _-cd y"},
        ReplaceCase{"EmptyMatches", u"y?$", {}, u"!", u"x ab-cd !!"}),
    test_support::CaseName);

TEST_F(EngineTest, APatternThatDoesNotCompileRefusesEveryRun) {
    // "(a" does not compile. Execute and Replace are both refused, yet Pattern still reads back as
    // written. The next Configure compiles its pattern afresh.
    Configure(u"(a");
    EXPECT_TRUE(Execute(u"aaa").IsEmpty());
    EXPECT_EQ(Replace(u"aaa", u"b"), std::nullopt);
    EXPECT_EQ(*com::ComReadProperty(engine_, "Pattern").String(), u"(a");
    // A new pattern compiles afresh.
    Configure(u"a");
    EXPECT_EQ(Matches(u"aa").size(), 2u);
}

TEST_F(EngineTest, InvalidUtf16IsRefusedNotMatched) {
    Configure(u"a");
    // A high surrogate followed by 'a' and a low surrogate at the start are both ill-formed
    // UTF-16. The whole run is refused rather than matched around the bad unit. A pattern holding
    // a lone surrogate is refused too.
    const std::u16string loneHigh{u'a', char16_t(0xD800), u'a'};
    const std::u16string loneLow{char16_t(0xDC00), u'a'};
    EXPECT_TRUE(Execute(loneHigh).IsEmpty());
    EXPECT_TRUE(Execute(loneLow).IsEmpty());
    EXPECT_EQ(Replace(loneHigh, u"b"), std::nullopt);
    Configure(std::u16string{char16_t(0xDC00)});
    EXPECT_TRUE(Execute(u"a").IsEmpty());
}

TEST_F(EngineTest, ExecuteTakesExactlyOneArgumentAndReplaceTwo) {
    Configure(u"a");
    // Execute refuses zero arguments and two arguments. Replace with only one argument gives
    // missing text.
    EXPECT_TRUE(com::ComCallObjectMethod(engine_, "Execute", {}).IsEmpty());
    const Variant subject(std::u16string(u"a"));
    EXPECT_TRUE(com::ComCallObjectMethod(engine_, "Execute", {subject, subject}).IsEmpty());
    EXPECT_TRUE(com::ComCallTextMethod(engine_, "Replace", {subject}).IsMissing());
    // A number as subject goes through the standard conversion to a string.
    Configure(u"\\d");
    // The number 42 becomes the string "42", so \d matches twice.
    const Variant number(std::int32_t{42});
    const ComObject matches = com::ComCallObjectMethod(engine_, "Execute", {number});
    EXPECT_EQ(com::ComReadNumberProperty(matches, "Count"), 2.0);
}

// PCRE2's limits end these runs quickly; the run is refused as a whole.
TEST_F(EngineTest, CatastrophicBacktrackingIsARefusedRun) {
    Configure(u"(a+)+$");
    // Forty 'a's followed by 'b' mean $ never matches. Before failing, the run would try every way
    // of splitting the a's between the inner and outer +.
    const std::u16string subject = std::u16string(40, u'a') + u"b";
    EXPECT_TRUE(Execute(subject).IsEmpty());
    EXPECT_EQ(Replace(subject, u"x"), std::nullopt);
}

// An answer whose last quote is never closed: the lazy run from that quote walks the whole rest
// of the subject, which must not cost the matches found before it.
TEST_F(EngineTest, UnclosedQuoteBeforeALongTailKeepsTheEarlierMatches) {
    Configure(u"\"(.*?)\"");
    // Eleven million 'x's follow the third quote. Only "L1" and "L2" are closed, so the count
    // stays at 2.
    const std::u16string subject = u"\"L1\",\"L2\",\"" + std::u16string(11'000'000, u'x');
    const ComObject matches = Execute(subject);
    ASSERT_FALSE(matches.IsEmpty());
    EXPECT_EQ(com::ComReadNumberProperty(matches, "Count"), 2.0);
}

// Execute collects at most the bound and its scan stops there: a run whose part after the bound
// would be refused (a blow-up of the match limit) still gives the bound. Replace is not bounded.
TEST_F(EngineTest, ExecuteStopsScanningAtTheBound) {
    // The match bound the engine exports for Execute.
    constexpr std::size_t kBound = regex_engine::kMostMatches;
    // Each 'x' matches the first alternative by itself, one match per unit. refusedAfter places
    // the backtracking tail of the previous test just after kBound 'x's, so the bound is reached
    // before the scan gets there.
    Configure(u"x|(a+)+$");
    const std::u16string justOver(kBound + 1, u'x');
    const std::u16string refusedAfter = std::u16string(kBound, u'x') + std::u16string(40, u'a') + u"b";

    for (const std::u16string* subject : {&justOver, &refusedAfter}) {
        const ComObject matches = Execute(*subject);
        ASSERT_FALSE(matches.IsEmpty());
        EXPECT_EQ(static_cast<std::size_t>(com::ComReadNumberProperty(matches, "Count")), kBound);
        // Each match is one unit long, so the last kept match, index kBound - 1, starts at unit
        // kBound - 1.
        const ComObject last = com::ComReadObjectProperty(matches, "Item", Variant(static_cast<double>(kBound - 1)));
        EXPECT_EQ(static_cast<std::size_t>(com::ComReadNumberProperty(last, "FirstIndex")), kBound - 1);
    }
    EXPECT_EQ(Replace(justOver, u"y"), std::u16string(kBound + 1, u'y'));
}

TEST_F(EngineTest, DeepRecursionIsARefusedRun) {
    Configure(u"(a|ab)*c");
    // Each repetition of the group adds depth to the run. 200,000 'a's push it past a limit, and
    // the whole run is refused even though the subject ends in the 'c' the pattern needs.
    EXPECT_TRUE(Execute(std::u16string(200'000, u'a') + u"c").IsEmpty());
}

TEST_F(EngineTest, ACollectionOutlivesTheEngineAndLaterRuns) {
    // Each Execute result keeps its own matches. Neither the later Configure and Execute nor
    // clearing the engine changes what first and second report.
    Configure(u"b");
    const ComObject first = Execute(u"abc");
    Configure(u"c");
    const ComObject second = Execute(u"cc");
    com::ComObjectClear(engine_);
    EXPECT_EQ(com::ComReadNumberProperty(first, "Count"), 1.0);
    EXPECT_EQ(com::ComReadNumberProperty(second, "Count"), 2.0);
    const ComObject match = com::ComReadObjectProperty(first, "Item", Variant(0.0));
    EXPECT_EQ(*com::ComReadProperty(match, "Value").String(), u"b");
}

} // namespace
