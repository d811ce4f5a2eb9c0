// The reading of the service's answer on its own, without a window or a service: the body's
// bytes in, the name and the links out, for each shape of answer the reading has to take.
#include "app/answer_reading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/com.h"
#include "regex/regex_object.h"
#include "platform/regex_engine/regex_engine.h"
#include "tests/support/case_name.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct ReadingCase {
    const char* name;
    std::optional<std::string> body; // nullopt: no body arrived
    std::string label;               // GBK bytes of the name
    std::vector<std::string> links;  // GBK bytes of the links, in order
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }

core::ByteArray Body(const std::optional<std::string>& bytes) {
    return bytes ? core::ByteArray(bytes->data(), bytes->size()) : core::ByteArray();
}

std::vector<std::string> Bytes(const std::vector<core::Text>& texts) {
    std::vector<std::string> bytes;
    for (const core::Text& text : texts) {
        bytes.emplace_back(text.Bytes());
    }
    return bytes;
}

// The program's runtime registers the engine class at start; here there is no runtime.
class ReadAnswerTest : public ::testing::TestWithParam<ReadingCase> {
protected:
    void SetUp() override { regex_engine::RegisterEngineClass(); }
};

TEST_P(ReadAnswerTest, GivesTheNameAndTheLinksInOrder) {
    const ReadingCase& c = GetParam();
    regex::RegexObject regexObject;

    const app::AnswerReading reading = app::ReadAnswer(regexObject, Body(c.body));

    EXPECT_EQ(reading.name.Bytes(), c.label);
    EXPECT_THAT(Bytes(reading.links), ElementsAreArray(c.links));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadAnswerTest,
    ::testing::Values(
        ReadingCase{"ExpectedShape", R"({"links":{"a.zip":["L1","L2"]}})", "a.zip", {"L1", "L2"}},
        ReadingCase{"EmptyArray", R"({"links":{"a.zip":[]}})", "a.zip", {}},
        ReadingCase{"EmptyLink", R"({"links":{"a.zip":["L1","","L3"]}})", "a.zip", {"L1", "", "L3"}},
        ReadingCase{"NoBody", std::nullopt, "", {}},
        ReadingCase{"OnlyAZeroByte", std::string(1, '\0'), "", {}},
        // Each later key, without its quotes, becomes a link between the arrays.
        ReadingCase{"SeveralKeys", R"({"links":{"a":["L1"],"b.zip":["L2","L3"]}})", "a", {"L1", "b.zip", "L2", "L3"}},
        // The first array of the whole answer opens the links, keys on the way included.
        ReadingCase{"ArrayMemberBeforeLinks", R"({"tags":["x","y"],"links":{"a.zip":["L1"]}})", "a.zip",
                    {"x", "y", "links", "a.zip", "L1"}},
        ReadingCase{"LinksArrayWithoutLinksKey", R"({"result":{"x.zip":["L1","L2"]}})", "", {"L1", "L2"}},
        ReadingCase{"NoEndOfTheLinks", R"({"links":{"a.zip":["L1","L2"])", "a.zip", {}},
        ReadingCase{"IndentedAnswerFindsNothing",
                    "{\n  \"links\": {\n    \"a.zip\": [\n      \"L1\",\n      \"L2\"\n    ]\n  }\n}\n", "", {}},
        ReadingCase{"JsonEscapesShownUndecoded", R"({"links":{"a\/b \u6d4b.zip":["http:\/\/h\/1","h\\2"]}})",
                    R"(a\/b \u6d4b.zip)", {R"(http:\/\/h\/1)", R"(h\\2)"}},
        // Its match ends at the escaped quote, and the quotes after it pair up one place off.
        ReadingCase{"EscapedQuoteInALink", R"({"links":{"a.zip":["L\"1","L2","L3"]}})", "a.zip", {R"(L\)", ",", ","}},
        ReadingCase{"ZeroByteBeforeTheEnd", std::string(R"({"links":{"a.zip":["L1","L2")") + '\0' + "]}}", "a.zip",
                    {}},
        ReadingCase{"ZeroByteBeforeTheName", std::string(R"({"links":{)") + '\0' + R"("a.zip":["L1"]}})", "", {}},
        // 0x80 is no UTF-8 at all; its substitute has no GBK form and shows as "?".
        ReadingCase{"NotUtf8ShowsSubstitutes", "{\"links\":{\"a\x80.zip\":[\"L\x80\x31\",\"L2\"]}}", "a?.zip",
                    {"L?1", "L2"}},
        // 测试.zip and http://h/文件 in UTF-8 become their GBK bytes.
        ReadingCase{"ChineseNameAndLinkInGbk",
                    "{\"links\":{\"\xe6\xb5\x8b\xe8\xaf\x95.zip\":[\"http://h/\xe6\x96\x87\xe4\xbb\xb6\"]}}",
                    "\xb2\xe2\xca\xd4.zip", {"http://h/\xce\xc4\xbc\xfe"}}),
    test_support::CaseName);

// A name that ends in the euro sign, GBK's one byte 0x80, right before the ":[ that ends it.
INSTANTIATE_TEST_SUITE_P(
    EuroBeforeTheMarker, ReadAnswerTest,
    ::testing::Values(
        ReadingCase{"Alone", "{\"links\":{\"\xe2\x82\xac\":[\"http://e/1\",\"http://e/2\"]}}", "\x80",
                    {"http://e/1", "http://e/2"}},
        ReadingCase{"AfterALetter", "{\"links\":{\"a\xe2\x82\xac\":[\"http://e/1\",\"http://e/2\"]}}", "a\x80",
                    {"http://e/1", "http://e/2"}},
        // 中€: a double-byte character, then the euro sign.
        ReadingCase{"AfterAChineseCharacter",
                    "{\"links\":{\"\xe4\xb8\xad\xe2\x82\xac\":[\"http://e/1\",\"http://e/2\"]}}",
                    "\xd6\xd0\x80", {"http://e/1", "http://e/2"}},
        ReadingCase{"AfterAPrice", "{\"links\":{\"Preis 100\xe2\x82\xac\":[\"http://e/1\",\"http://e/2\"]}}",
                    "Preis 100\x80", {"http://e/1", "http://e/2"}}),
    test_support::CaseName);

// Without the engine class no engine can be made: the name is still read, no link is.
TEST(ReadAnswerWithoutEngine, GivesTheNameAndNoLinks) {
    regex_engine::RegisterEngineClass();
    com::ClassFactory engineClass = com::RegisterClass(com::kRegExpProgId, nullptr);
    regex::RegexObject regexObject;
    const std::string body = R"({"links":{"a.zip":["L1","L2"]}})";

    const app::AnswerReading reading = app::ReadAnswer(regexObject, core::ByteArray(body.data(), body.size()));

    com::RegisterClass(com::kRegExpProgId, std::move(engineClass));
    EXPECT_EQ(reading.name.Bytes(), "a.zip");
    EXPECT_THAT(reading.links, IsEmpty());
}

} // namespace
