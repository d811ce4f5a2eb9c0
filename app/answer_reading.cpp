// The reading of the service's answer, with no JSON reader: two cuts between byte markers and
// one pattern.
#include "app/answer_reading.h"

#include <cstdint>
#include <utility>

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
    core::Text linksText;
    {
        // An answer passes through several copies (the body, its text, the UTF-16 array, the GBK
        // buffer, the links text, the engine's subject): each goes as soon as the next exists, so
        // that no more than two are ever held at once.
        core::Text rawAnswer = core::ToText(body);
        body = core::ByteArray();
        const core::Text answer = text::Utf8ToGbk(std::move(rawAnswer));
        reading.name = text::TextBetween(answer, kNameStart, kNameEnd);
        // The first `":[` of the whole answer opens the links, whether or not the name was found.
        linksText = text::TextBetween(answer, kLinksStart, kLinksEnd);
    }
    regexObject.Create(kLinkPattern, linksText);
    linksText = core::Text(); // the engine runs over a copy of its own

    const std::int32_t count = regexObject.MatchCount();
    reading.links.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (std::int32_t i = 1; i <= count; ++i) {
        reading.links.push_back(regexObject.SubmatchText(i, 1));
    }
    return reading;
}

} // namespace app
