// The reading of the service's answer, with no JSON reader: two cuts between byte markers and
// one pattern.
#include "app/answer_reading.h"

#include <cstdint>

#include "text/code_page_conversion.h"
#include "text/text_between.h"

namespace app {
namespace {

const core::Text kNameStart(R"("links":{")");
const core::Text kNameEnd(R"(":[)");
const core::Text kLinksStart(R"(":[)");
const core::Text kLinksEnd("]}}");
const core::Text kLinkPattern("\"(.*?)\"");

} // namespace

AnswerReading ReadAnswer(regex::RegexObject& regexObject, core::ByteArray body) {
    AnswerReading reading;
    const core::Text answer = text::Utf8ToGbk(core::ToText(body));
    reading.name = text::TextBetween(answer, kNameStart, kNameEnd);
    // The first `":[` of the whole answer opens the links, whether or not the name was found.
    const core::Text linksText = text::TextBetween(answer, kLinksStart, kLinksEnd);
    regexObject.Create(kLinkPattern, linksText);

    const std::int32_t count = regexObject.MatchCount();
    reading.links.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (std::int32_t i = 1; i <= count; ++i) {
        reading.links.push_back(regexObject.SubmatchText(i, 1));
    }
    return reading;
}

} // namespace app
