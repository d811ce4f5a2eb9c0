// Fuzzes ReadAnswer, the extract command's reading of the service's answer, on arbitrary
// bodies. A plain reference written here from the rules gives what it must give: an ASCII body
// is its own answer (Utf8ToGbk has fuzzers of its own); the name is the bytes between the first
// "links":{" and the next ":[; the links text the bytes between the first ":[ and the next ]}};
// the links every shortest quoted run without a line feed in the links text, each search going
// on after the last closing quote.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/answer_reading.h"
#include "platform/core/text.h"
#include "tests/fuzz/fuzz_check.h"
#include "regex/regex_object.h"
#include "platform/regex_engine/regex_engine.h"
#include "text/code_page_conversion.h"

namespace {

// The markers and the pattern of the rules.
constexpr std::string_view kNameStart = R"("links":{")";
constexpr std::string_view kNameEnd = R"(":[)";
constexpr std::string_view kLinksStart = R"(":[)";
constexpr std::string_view kLinksEnd = "]}}";

bool IsHighBit(char byte) { return (static_cast<unsigned char>(byte) & 0x80) != 0; }

// The first byte of a GBK double-byte character: 0x81 to 0xFE. 0x80 and 0xFF stand alone.
bool IsLeadByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}

// ---- the reference ----

// The first `marker` at or after `from`. The runtime's search steps over a lead byte together
// with the byte after it; in an ASCII text that is std::string::find.
std::size_t Find(std::string_view text, std::string_view marker, std::size_t from) {
    std::size_t at = from;
    while (at < text.size() && text.size() - at >= marker.size()) {
        if (text.substr(at, marker.size()) == marker) {
            return at;
        }
        at += IsLeadByte(text[at]) ? 2 : 1;
    }
    return std::string_view::npos;
}

std::string Between(std::string_view text, std::string_view left, std::string_view right) {
    const std::size_t opened = Find(text, left, 0);
    if (opened == std::string_view::npos) {
        return {};
    }
    const std::size_t from = opened + left.size();
    const std::size_t closed = Find(text, right, from);
    if (closed == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(from, closed - from));
}

// The runs "(.*?)" finds: from each opening quote the next quote closes the run, unless a line
// feed comes first (the dot does not match it); then that next quote is tried as an opening one.
// Quotes and line feeds are single bytes in GBK, never the second byte of a character.
std::vector<std::string> QuotedRuns(std::string_view links) {
    std::vector<std::string> runs;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = links.find('"', at);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = links.find('"', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        if (links.substr(open + 1, close - open - 1).find('\n') != std::string_view::npos) {
            at = close;
            continue;
        }
        runs.emplace_back(links.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return runs;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    regex_engine::RegisterEngineClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // What HttpReadFile gives: the body's bytes, missing when none arrived.
    const core::ByteArray body = size == 0 ? core::ByteArray() : core::ByteArray(bytes, size);
    const std::string_view raw = body.View().substr(0, body.View().find('\0'));

    regex::RegexObject regexObject;
    const app::AnswerReading reading = app::ReadAnswer(regexObject, body);
    std::vector<std::string> links;
    for (const core::Text& link : reading.links) {
        links.emplace_back(link.Bytes());
    }

    // The reference reads the answer as GBK; an ASCII body is its own answer.
    const core::Text answer = text::Utf8ToGbk(core::ToText(body));
    if (std::none_of(raw.begin(), raw.end(), IsHighBit)) {
        FUZZ_CHECK(answer.Bytes() == raw);
    }
    FUZZ_CHECK(reading.name.Bytes() == Between(answer.Bytes(), kNameStart, kNameEnd));
    FUZZ_CHECK(links == QuotedRuns(Between(answer.Bytes(), kLinksStart, kLinksEnd)));
    return 0;
}
