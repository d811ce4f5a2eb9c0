// RegexObject over the real engine: its lifetime (references and COM initialisations in
// balance and in order), Create's options and failures, counts, texts and positions of matches
// and sub-matches, and Replace.
#include "regex/regex_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/regex_engine/regex_engine.h"
#include "tests/support/case_name.h"

namespace {

using regex::RegexObject;
using core::Text;

// GBK bytes of the Chinese texts the cases use.
const std::string kZhongWen = "\xD6\xD0\xCE\xC4"; // 中文
// The first two bytes of kZhongWen, so any character placed after it starts at byte 2.
const std::string kZhong = "\xD6\xD0";               // 中
const std::string kDi = "\xB5\xDA";                  // 第
const std::string kZhang = "\xD5\xC2";               // 章
const std::string kEuro = "\x80";                    // €
// A '#' followed by four bytes. With quote escape on, Create rewrites each occurrence of this
// marker in the pattern to a double quote.
const std::string kQuoteMarker = "#\xD2\xFD\xBA\xC5"; // #引号

// One notification from the COM event observer, recorded in order so that a test can compare the
// whole sequence with the defaulted ==. The lifetime tests expect count to be 0 on a final
// Release, and the thread's initialisation count on an Uninitialize.
struct Event {
    com::ComEvent kind;
    const com::Object* object;
    std::uint32_t count;
    friend bool operator==(const Event&, const Event&) = default;
};

// Runs as the GUI thread does: COM initialised around every test, which must leave the
// thread's count where it found it.
class RegexObjectTest : public ::testing::Test {
protected:
    // The engine class is registered before any Create can look it up. countBefore_ is read after
    // the fixture's own CoInitialize, so each RegexObject's own initialisation shows up as +1
    // above it.
    void SetUp() override {
        regex_engine::RegisterEngineClass();
        com::CoInitialize(nullptr);
        countBefore_ = com::InitializationCount();
    }
    // The observer is cleared first, so the fixture's CoUninitialize is not recorded into events_.
    // That lambda captures this and must not outlive the fixture. The count is checked before the
    // fixture undoes its own initialisation.
    void TearDown() override {
        com::SetComEventObserver(nullptr);
        EXPECT_EQ(com::InitializationCount(), countBefore_);
        com::CoUninitialize();
    }
    // Only events after this call are captured. Construction and Create before it stay out of
    // events_, so the expected sequences list just what the test does next.
    void Record() {
        com::SetComEventObserver([this](com::ComEvent kind, const com::Object* object, std::uint32_t count) {
            events_.push_back({kind, object, count});
        });
    }

    std::uint32_t countBefore_ = 0;
    std::vector<Event> events_;
};

// ---- Lifetime ----------------------------------------------------------------------------

TEST_F(RegexObjectTest, ABuiltObjectHoldsNothingButOneInitialisation) {
    // Held by unique_ptr so that reset can destroy the object at a chosen point, after Record has
    // started.
    auto object = std::make_unique<RegexObject>();
    // Constructing the object alone initialises COM once on this thread, even though it holds no
    // engine yet.
    EXPECT_EQ(com::InitializationCount(), countBefore_ + 1);
    EXPECT_TRUE(object->Engine.IsEmpty());
    EXPECT_TRUE(object->Matches.IsEmpty());
    // A fresh Subject is the integer 0, not an empty string. After a Create it holds a string,
    // even for an empty subject.
    ASSERT_NE(object->Subject.Integer(), nullptr);
    EXPECT_EQ(*object->Subject.Integer(), 0);
    EXPECT_EQ(object->MatchCount(), 0);
    EXPECT_TRUE(object->GetPattern().IsEmpty());
    // With no engine, Replace gives an empty result rather than handing back the subject.
    EXPECT_TRUE(object->Replace(Text("x")).IsEmpty());
    EXPECT_TRUE(object->MatchText(1).IsEmpty());
    EXPECT_EQ(object->SubmatchCount(), 0);

    Record();
    object.reset();
    // An object that never ran holds nothing to release, so its destruction produces exactly one
    // event: an Uninitialize that brings the count back to countBefore_.
    EXPECT_EQ(events_, (std::vector<Event>{{com::ComEvent::Uninitialize, nullptr, countBefore_}}));
}

TEST_F(RegexObjectTest, DestructionReleasesEngineAndMatchesOnceEachBeforeUninitialising) {
    auto object = std::make_unique<RegexObject>();
    ASSERT_TRUE(object->Create(Text("b"), Text("abc")));
    // Raw pointers are taken before reset, so the recorded Release events can still be matched to
    // the engine and the collection after both are gone.
    const com::Object* engine = object->Engine.Get();
    const com::Object* matches = object->Matches.Get();
    // With exactly one reference each, a Release reporting 0 proves the destructor dropped the
    // last one.
    ASSERT_EQ(object->Engine.ReferenceCount(), 1u);
    ASSERT_EQ(object->Matches.ReferenceCount(), 1u);

    Record();
    object.reset();
    // The order matters: both objects are released before COM is uninitialised on the thread.
    const std::vector<Event> expected{{com::ComEvent::Release, engine, 0},
                                      {com::ComEvent::Release, matches, 0},
                                      {com::ComEvent::Uninitialize, nullptr, countBefore_}};
    EXPECT_EQ(events_, expected);
}

// Each round holds two objects, the source and its copy, each with its own initialisation, hence
// +2 inside the loop. A leak in any round would leave the final count above countBefore_.
TEST_F(RegexObjectTest, ObjectsBuiltAndDestroyedLeaveTheThreadCountAsItWas) {
    for (int press = 0; press < 5; ++press) {
        RegexObject object;
        object.Create(Text("\"(.*?)\""), Text("\"a\",\"b\""));
        const RegexObject copy = object.Copy();
        EXPECT_EQ(com::InitializationCount(), countBefore_ + 2);
    }
    EXPECT_EQ(com::InitializationCount(), countBefore_);
}

// Copy adds a reference to the same engine and collection (counts go from 1 to 2) and initialises
// COM once more. It compares equal to the source's subject while keeping a subject of its own.
TEST_F(RegexObjectTest, ACopySharesTheEngineAndMatchesAndOwnsItsSubject) {
    RegexObject source;
    ASSERT_TRUE(source.Create(Text("b"), Text("abcb")));
    {
        const RegexObject copy = source.Copy();
        EXPECT_EQ(com::InitializationCount(), countBefore_ + 2);
        EXPECT_EQ(copy.Engine, source.Engine);
        EXPECT_EQ(copy.Matches, source.Matches);
        EXPECT_EQ(source.Engine.ReferenceCount(), 2u);
        EXPECT_EQ(source.Matches.ReferenceCount(), 2u);
        ASSERT_NE(copy.Subject.String(), nullptr);
        EXPECT_EQ(*copy.Subject.String(), *source.Subject.String());
        EXPECT_EQ(copy.MatchCount(), 2);
    }
    // Destroying the copy undoes both its initialisation and its two references, leaving the
    // source as it was.
    EXPECT_EQ(com::InitializationCount(), countBefore_ + 1);
    EXPECT_EQ(*source.Subject.String(), u"abcb");
    EXPECT_EQ(source.Engine.ReferenceCount(), 1u);
    EXPECT_EQ(source.Matches.ReferenceCount(), 1u);
    EXPECT_EQ(source.MatchCount(), 2);
    // Match numbers start at 1, so match 2 of "abcb" is the final b.
    EXPECT_EQ(source.MatchText(2).Bytes(), "b");

    // A later run of the source leaves a copy's subject and matches alone.
    const RegexObject copy = source.Copy();
    // "x" never occurs in "other", so the source now has zero matches while the copy still reports
    // two.
    source.Create(Text("x"), Text("other"));
    EXPECT_EQ(*copy.Subject.String(), u"abcb");
    EXPECT_EQ(copy.MatchCount(), 2);
    EXPECT_EQ(copy.MatchText(2).Bytes(), "b");
}

// A copy of a fresh object is also fresh: empty handles, and a subject that is the integer 0.
TEST_F(RegexObjectTest, ACopyOfAnObjectThatNeverRanIsEmpty) {
    const RegexObject source;
    const RegexObject copy = source.Copy();
    EXPECT_TRUE(copy.Engine.IsEmpty());
    EXPECT_TRUE(copy.Matches.IsEmpty());
    ASSERT_NE(copy.Subject.Integer(), nullptr);
    EXPECT_EQ(*copy.Subject.Integer(), 0);
}

// ---- Create ------------------------------------------------------------------------------

struct OptionsCase {
    const char* name;
    // The three optional options as handed to Create. A value left out takes that option's
    // default.
    std::optional<bool> caseSensitive, multiLine, global;
    // The engine property values each case expects. Note that caseSensitive true gives IgnoreCase
    // false.
    bool ignoreCase, multiline, globalValue;
};
// Gives gtest the case name to print, instead of a dump of the struct's bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class CreateOptionsTest : public RegexObjectTest, public ::testing::WithParamInterface<OptionsCase> {};

// Pattern "a" over "aa" gives 2 matches with Global and 1 without, so the match count shows the
// Global property really took effect on the run.
TEST_P(CreateOptionsTest, SetsTheEngine) {
    const OptionsCase& c = GetParam();
    RegexObject object;
    ASSERT_TRUE(object.Create(Text("a"), Text("aa"), c.caseSensitive, c.multiLine, c.global));
    EXPECT_EQ(*com::ComReadProperty(object.Engine, "IgnoreCase").Boolean(), c.ignoreCase);
    EXPECT_EQ(*com::ComReadProperty(object.Engine, "Multiline").Boolean(), c.multiline);
    EXPECT_EQ(*com::ComReadProperty(object.Engine, "Global").Boolean(), c.globalValue);
    EXPECT_EQ(object.MatchCount(), c.globalValue ? 2 : 1);
}

// With everything left out, the engine ignores case, is multiline and is global. Only
// caseSensitive true, or multiLine or global given false, changes a property.
// CaseSensitiveGivenFalse shows that false behaves like leaving it out.
INSTANTIATE_TEST_SUITE_P(
    Options, CreateOptionsTest,
    ::testing::Values(OptionsCase{"LeftOut", {}, {}, {}, true, true, true},
                      OptionsCase{"CaseSensitive", true, {}, {}, false, true, true},
                      OptionsCase{"CaseSensitiveGivenFalse", false, {}, {}, true, true, true},
                      OptionsCase{"SingleLine", {}, false, {}, true, false, true},
                      OptionsCase{"FirstMatchOnly", {}, {}, false, true, true, false}),
    test_support::CaseName);

// The sixth argument turns quote escape on. Both markers become quotes, so the stored pattern is
// "(.*?)" between quotes and the first group of match 1 is L1. Without it the pattern keeps its
// markers; the subject contains none, so there are 0 matches.
TEST_F(RegexObjectTest, QuoteEscapeTurnsTheMarkerIntoAQuote) {
    const Text pattern(kQuoteMarker + "(.*?)" + kQuoteMarker);
    RegexObject object;
    ASSERT_TRUE(object.Create(pattern, Text("x\"L1\"y"), {}, {}, {}, true));
    EXPECT_EQ(object.GetPattern().Bytes(), "\"(.*?)\"");
    EXPECT_EQ(object.SubmatchText(1, 1).Bytes(), "L1");

    ASSERT_TRUE(object.Create(pattern, Text("x\"L1\"y")));
    EXPECT_EQ(object.GetPattern(), pattern);
    EXPECT_EQ(object.MatchCount(), 0);
}

// The subject has three quoted pairs, the last with nothing between its quotes. That pair's group
// reports missing, while its whole match is still the two quote characters.
TEST_F(RegexObjectTest, TheLinkPatternGivesTheTextBetweenEachPairOfQuotes) {
    RegexObject object;
    ASSERT_TRUE(object.Create(Text("\"(.*?)\""), Text("\"L1\",\"L2\",\"\"")));
    ASSERT_EQ(object.MatchCount(), 3);
    EXPECT_EQ(object.SubmatchText(1, 1).Bytes(), "L1");
    EXPECT_EQ(object.SubmatchText(2, 1).Bytes(), "L2");
    EXPECT_TRUE(object.SubmatchText(3, 1).IsMissing());
    EXPECT_EQ(object.MatchText(3).Bytes(), "\"\"");
}

// A run that finds nothing still leaves a collection object, just with a count of 0.
TEST_F(RegexObjectTest, ASubjectWithoutAMatchGivesAnEmptyCollection) {
    RegexObject object;
    EXPECT_TRUE(object.Create(Text("z"), Text("abc")));
    EXPECT_FALSE(object.Matches.IsEmpty());
    EXPECT_EQ(object.MatchCount(), 0);
    EXPECT_EQ(object.SubmatchCount(), 0);

    // An empty subject is stored as an empty string, not as the fresh integer 0.
    EXPECT_TRUE(object.Create(Text("z"), Text()));
    ASSERT_NE(object.Subject.String(), nullptr);
    EXPECT_TRUE(object.Subject.String()->empty());
    EXPECT_EQ(object.MatchCount(), 0);
}

// On a pattern that does not compile, Create returns false but keeps the engine and the pattern it
// was given. No collection is made, so every read gives 0 or empty.
TEST_F(RegexObjectTest, APatternThatDoesNotCompileKeepsTheEngineButGivesNoMatches) {
    RegexObject object;
    EXPECT_FALSE(object.Create(Text("(a"), Text("aaa")));
    EXPECT_FALSE(object.Engine.IsEmpty());
    EXPECT_TRUE(object.Matches.IsEmpty());
    EXPECT_EQ(object.GetPattern().Bytes(), "(a");
    EXPECT_EQ(object.MatchCount(), 0);
    EXPECT_TRUE(object.MatchText(1).IsEmpty());
    EXPECT_TRUE(object.Replace(Text("b")).IsEmpty());
}

// Nested quantifiers over 40 a's followed by a b make the engine try an exponential number of
// splits. Create treats the refused run as a failure, and no matches remain.
TEST_F(RegexObjectTest, CatastrophicBacktrackingIsARefusedRun) {
    RegexObject object;
    EXPECT_FALSE(object.Create(Text("(a+)+$"), Text(std::string(40, 'a') + "b")));
    EXPECT_EQ(object.MatchCount(), 0);
}

// The ways a second Create can fail to make its engine; none may leave the first run behind.
struct NoEngineCase {
    const char* name;
    // Performs the second Create in a way that leaves no engine to be made.
    bool (*createWithoutEngine)(RegexObject& object, const Text& pattern, const Text& subject);
};
void PrintTo(const NoEngineCase& c, std::ostream* os) { *os << c.name; }

// A new thread has not initialised COM, so engine creation fails there. result starts true so that
// only a false from Create can make it false. join finishes the thread before result is read.
bool CreateOnAThreadWithoutCom(RegexObject& object, const Text& pattern, const Text& subject) {
    bool result = true;
    std::thread([&] { result = object.Create(pattern, subject); }).join();
    return result;
}

bool CreateWithTheClassUnregistered(RegexObject& object, const Text& pattern, const Text& subject) {
    // Registering a null factory removes the class. RegisterClass returns the previous factory,
    // which is put back afterwards so later tests still find the engine.
    com::ClassFactory engineClass = com::RegisterClass("VBScript.RegExp", nullptr);
    const bool result = object.Create(pattern, subject);
    com::RegisterClass("VBScript.RegExp", std::move(engineClass));
    return result;
}

bool CreateWithTheInstanceRefused(RegexObject& object, const Text& pattern, const Text& subject) {
    // The class stays registered, but its factory hands out an empty object instead of an
    // instance.
    com::ClassFactory engineClass = com::RegisterClass("VBScript.RegExp", [] { return com::ComObject(); });
    const bool result = object.Create(pattern, subject);
    com::RegisterClass("VBScript.RegExp", std::move(engineClass));
    return result;
}

class NoEngineTest : public RegexObjectTest, public ::testing::WithParamInterface<NoEngineCase> {};

TEST_P(NoEngineTest, StoresTheSubjectAndDropsTheFirstRun) {
    RegexObject object;
    ASSERT_TRUE(object.Create(Text("(b)"), Text("abc")));
    // Local handles keep the first run's engine and collection alive. After the failure they
    // should be the only references left, that is 1 each.
    const com::ComObject firstEngine = object.Engine;
    const com::ComObject firstMatches = object.Matches;

    // A failed second Create still stores the new subject, "xyz". With no engine there is no
    // pattern and no matches to report.
    EXPECT_FALSE(GetParam().createWithoutEngine(object, Text("(c)"), Text("xyz")));
    EXPECT_TRUE(object.Engine.IsEmpty());
    EXPECT_TRUE(object.Matches.IsEmpty());
    EXPECT_EQ(firstEngine.ReferenceCount(), 1u);
    EXPECT_EQ(firstMatches.ReferenceCount(), 1u);
    ASSERT_NE(object.Subject.String(), nullptr);
    EXPECT_EQ(*object.Subject.String(), u"xyz");
    EXPECT_EQ(object.MatchCount(), 0);
    EXPECT_TRUE(object.GetPattern().IsEmpty());
    EXPECT_TRUE(object.Replace(Text("q")).IsEmpty());
    EXPECT_TRUE(object.SubmatchText(1, 1).IsEmpty());
    EXPECT_EQ(object.SubmatchCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, NoEngineTest,
                         ::testing::Values(NoEngineCase{"ThreadWithoutCom", CreateOnAThreadWithoutCom},
                                           NoEngineCase{"ClassUnregistered", CreateWithTheClassUnregistered},
                                           NoEngineCase{"InstanceRefused", CreateWithTheInstanceRefused}),
                         test_support::CaseName);

// ---- Replace -----------------------------------------------------------------------------

struct ReplaceCase {
    const char* name;
    const char* pattern;
    const char* replacement;
    std::string expected;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceTest : public RegexObjectTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Every case runs over the GBK subject "中文ab-cd".
TEST_P(ReplaceTest, GivesTheSubjectWithItsMatchesReplaced) {
    RegexObject object;
    // Create converts the GBK bytes to the UTF-16 subject, and Replace's Bytes converts the result
    // back to GBK, so expected values are written in bytes.
    object.Create(Text(GetParam().pattern), Text(kZhongWen + "ab-cd"));
    EXPECT_EQ(object.Replace(Text(GetParam().replacement)).Bytes(), GetParam().expected);
    EXPECT_EQ(*object.Subject.String(), u"中文ab-cd"); // the kept subject is unchanged
}

// In Groups, $2$1 swaps each pair: ab becomes ba and cd becomes dc, while the leading Chinese
// characters are left untouched. $` inserts the text before the match and $' the text after it, so
// "-" becomes "[中文ab|cd]". EmptyReplacement deletes all four letters.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReplaceTest,
    ::testing::Values(ReplaceCase{"Groups", "(\\w)(\\w)", "$2$1", kZhongWen + "ba-dc"},
                      ReplaceCase{"WholeMatch", "-", "<$&>", kZhongWen + "ab<->cd"},
                      ReplaceCase{"BeforeAndAfter", "-", "[$`|$']", kZhongWen + "ab[" + kZhongWen + "ab|cd]cd"},
                      ReplaceCase{"Dollar", "-", "$$", kZhongWen + "ab$cd"},
                      ReplaceCase{"ChineseReplacement", "ab", "\xD6\xD0", kZhongWen + "\xD6\xD0-cd"},
                      ReplaceCase{"EmptyReplacement", "[a-d]", "", kZhongWen + "-"},
                      ReplaceCase{"NoMatch", "z", "y", kZhongWen + "ab-cd"}),
    test_support::CaseName);

// ---- Match access ------------------------------------------------------------------------

struct PositionCase {
    const char* name;
    std::string subject;
    const char* pattern;
    bool caseSensitive;
    // match counts from 1; submatch counts groups from 1.
    std::int32_t match, submatch; // submatch 0: the match itself
    std::string text;
    // The expected byte offset, from 0, into the GBK subject.
    std::int32_t position;
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class PositionTest : public RegexObjectTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, FindsTheTextAndItsByteOffset) {
    const PositionCase& c = GetParam();
    RegexObject object;
    ASSERT_TRUE(object.Create(Text(c.pattern), Text(c.subject), c.caseSensitive));
    // Starts at -99 so that a call that never writes the position fails the check.
    std::int32_t position = -99;
    const Text text = c.submatch == 0 ? object.MatchText(c.match, &position)
                                      : object.SubmatchText(c.match, c.submatch, &position);
    EXPECT_EQ(text.Bytes(), c.text);
    EXPECT_EQ(position, c.position);
    // Without the position the text is the same.
    EXPECT_EQ(c.submatch == 0 ? object.MatchText(c.match) : object.SubmatchText(c.match, c.submatch), text);
}

// Offsets count GBK bytes. AfterMixedCharacters gives 1 + 2 = 3. SecondDigitsAfterChinese gives 2
// + 1 + 2 = 5. In IgnoringCaseSubmatch the group's a sits at byte 3, but searching from the match
// at byte 2 without regard to case finds the A first. MissingMatch over an empty subject reports
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionTest,
    ::testing::Values(PositionCase{"SecondOfTwo", "abcabc", "b", false, 2, 0, "b", 4},
                      PositionCase{"First", "aaa", "a", false, 1, 0, "a", 0},
                      PositionCase{"Second", "aaa", "a", false, 2, 0, "a", 1},
                      PositionCase{"Third", "aaa", "a", false, 3, 0, "a", 2},
                      PositionCase{"CaseSensitive", "Aa", "a", true, 1, 0, "a", 1},
                      PositionCase{"IgnoringCaseFirst", "Aa", "a", false, 1, 0, "A", 0},
                      PositionCase{"IgnoringCaseSecond", "Aa", "a", false, 2, 0, "a", 1},
                      PositionCase{"SubmatchFromItsWholeMatch", "aba", "(a)b(a)", false, 1, 2, "a", 0},
                      PositionCase{"AfterDoubleByteCharacters", kZhongWen + "ab", "ab", false, 1, 0, "ab", 4},
                      // Each character before the match counts its own bytes, one or two, even
                      // where a byte-wise search from the UTF-16 index would pair bytes out of
                      // step or start inside an earlier match.
                      PositionCase{"AfterMixedCharacters", "a" + kZhong + "ab", "ab", false, 1, 0, "ab", 3},
                      PositionCase{"SecondOfTwoAfterChinese", kZhong + "aa", "a", false, 2, 0, "a", 3},
                      PositionCase{"FirstDigitsAfterChinese", kDi + "1" + kZhang + "22", "\\d+", false, 1, 0, "1", 2},
                      PositionCase{"SecondDigitsAfterChinese", kDi + "1" + kZhang + "22", "\\d+", false, 2, 0, "22", 5},
                      PositionCase{"SubmatchAfterChinese", kZhongWen + "aba", "(a)b(a)", false, 1, 2, "a", 4},
                      // The euro sign is one byte, 0x80, and pairs with nothing after it.
                      PositionCase{"SubmatchAfterEuro", kEuro + "ab", "\x80(a)", false, 1, 1, "a", 1},
                      // The search for a sub-match ignores letter case exactly when the pattern
                      // does: an earlier letter of the other case is found only then.
                      PositionCase{"CaseSensitiveMatch", kZhong + "aA", "A", true, 1, 0, "A", 3},
                      PositionCase{"CaseSensitiveSubmatch", kZhong + "aA", "a(A)", true, 1, 1, "A", 3},
                      PositionCase{"IgnoringCaseSubmatch", kZhong + "Aa", "a(a)", false, 1, 1, "a", 2},
                      // An empty text stands where its match does; a missing match counts as
                      // standing at the start.
                      PositionCase{"EmptyMatch", kZhong + "ab", "(?=b)", false, 1, 0, "", 3},
                      PositionCase{"EmptyMatchAtTheEnd", kZhong, "$", false, 1, 0, "", 2},
                      PositionCase{"EmptySubmatch", kZhong + "ab", "a(x*)b", false, 1, 1, "", 2},
                      PositionCase{"GroupThatTookNoPart", kZhong + "ab", "a(x)?b", false, 1, 1, "", 2},
                      PositionCase{"MissingMatch", "", "x", false, 1, 0, "", 0},
                      // A group captured before its match does not occur from the match on.
                      PositionCase{"GroupBeforeItsMatch", kZhong + "ab", "(?<=(a))b", false, 1, 1, "a", -2}),
    test_support::CaseName);

// Three matches of two groups each. Match and group numbers below 1, or above their count, give
// missing texts rather than failing.
TEST_F(RegexObjectTest, CountsAndNumbersOutsideTheRangeGiveEmptyResults) {
    RegexObject object;
    ASSERT_TRUE(object.Create(Text("(\\w)(\\d)"), Text("a1 b2 c3")));
    ASSERT_EQ(object.MatchCount(), 3);
    EXPECT_EQ(object.SubmatchCount(), 2);
    EXPECT_EQ(object.MatchText(3).Bytes(), "c3");
    EXPECT_EQ(object.SubmatchText(3, 2).Bytes(), "3");
    for (const std::int32_t i : {0, -1, 4}) {
        EXPECT_TRUE(object.MatchText(i).IsMissing()) << i;
        EXPECT_TRUE(object.SubmatchText(i, 1).IsMissing()) << i;
    }
    for (const std::int32_t j : {0, -1, 3}) {
        EXPECT_TRUE(object.SubmatchText(1, j).IsMissing()) << j;
    }

    // With no match at all, SubmatchCount is 0 even though the pattern has two groups.
    ASSERT_TRUE(object.Create(Text("(\\w)(\\d)"), Text("no digits")));
    EXPECT_EQ(object.SubmatchCount(), 0);
}

TEST_F(RegexObjectTest, AGroupThatTookNoPartGivesTheEmptyText) {
    RegexObject object;
    // The optional group 1 took no part in the match on "ab". Group 2 still gives its b.
    ASSERT_TRUE(object.Create(Text("a(x)?(b)"), Text("ab")));
    EXPECT_TRUE(object.SubmatchText(1, 1).IsMissing());
    EXPECT_EQ(object.SubmatchText(1, 2).Bytes(), "b");
}

// Each read takes references on items inside the collection and must release every one. Equal
// AddRef and Release totals, with the engine and collection back at one reference each, show that
// nothing was kept.
TEST_F(RegexObjectTest, ReadingMatchesReleasesEverythingItTook) {
    RegexObject object;
    ASSERT_TRUE(object.Create(Text("(a)"), Text("aa")));
    Record();
    std::int32_t position = 0;
    EXPECT_EQ(object.MatchText(1, &position).Bytes(), "a");
    EXPECT_EQ(object.SubmatchText(2, 1, &position).Bytes(), "a");
    EXPECT_EQ(object.SubmatchCount(), 1);
    // The observer is cleared before counting, so no event can land in events_ while the loop
    // reads it.
    com::SetComEventObserver(nullptr);
    std::size_t added = 0, released = 0;
    for (const Event& event : events_) {
        added += event.kind == com::ComEvent::AddRef;
        released += event.kind == com::ComEvent::Release;
    }
    // At least one AddRef shows that the reads really went through COM, which makes the equality
    // below meaningful.
    EXPECT_GT(added, 0u);
    EXPECT_EQ(added, released);
    EXPECT_EQ(object.Engine.ReferenceCount(), 1u);
    EXPECT_EQ(object.Matches.ReferenceCount(), 1u);
}

} // namespace
