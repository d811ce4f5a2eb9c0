// Fuzzes RegexObject on arbitrary patterns, subjects and options, then calls its methods with
// arbitrary numbers in any order. Whatever the pattern (invalid, catastrophic, deeply nested),
// a run ends with a count or a refusal, never a crash, hang or leak, and the results keep to
// the rules: nothing from a refused run, empty texts outside the matches and groups, match
// texts taken from the subject at exact byte positions in order, whatever characters stand
// before them, sub-match texts found from their match's position, and a Replace that splices
// the replacement into the subject at those positions.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "tests/fuzz/fuzz_check.h"
#include "regex/regex_object.h"
#include "platform/regex_engine/regex_engine.h"

namespace {

using core::Text;

// Matches that are read one by one after each run; a longer collection is sampled.
constexpr std::int32_t kMatchesReadInFull = 64;
constexpr int kMostOperations = 24;

std::optional<bool> PickOption(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return std::nullopt;
    case 1:
        return false;
    default:
        return true;
    }
}

// The first byte of a GBK double-byte character: 0x81 to 0xFE. 0x80 and 0xFF stand alone.
bool IsLeadByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}

// "#引号" becomes one double quote, left to right, stepping over double-byte characters whole.
std::string ReplaceQuotePlaceholder(std::string_view pattern) {
    constexpr std::string_view kPlaceholder = "\x23\xD2\xFD\xBA\xC5";
    std::string result;
    std::size_t at = 0;
    while (at < pattern.size()) {
        if (pattern.substr(at, kPlaceholder.size()) == kPlaceholder) {
            result += '"';
            at += kPlaceholder.size();
            continue;
        }
        const std::size_t step = std::min<std::size_t>(IsLeadByte(pattern[at]) ? 2 : 1, pattern.size() - at);
        result += pattern.substr(at, step);
        at += step;
    }
    return result;
}

// A text as it comes back after crossing to the engine: GBK to UTF-16 and back.
std::string Crossed(std::string_view gbk) {
    return std::string(com::StringToText(com::TextToString(Text(gbk))).Bytes());
}

char Folded(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

bool EqualFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Folded(x) == Folded(y);
           });
}

// 0-based offset of the first occurrence of `text` in `subject` from `from` on, or -1. The
// places tried step one byte, or two over a lead byte.
std::int64_t FindFrom(std::string_view subject, std::string_view text, std::size_t from, bool ignoreCase) {
    for (std::size_t at = from; at < subject.size() && subject.size() - at >= text.size();
         at += IsLeadByte(subject[at]) ? 2 : 1) {
        const std::string_view place = subject.substr(at, text.size());
        if (ignoreCase ? EqualFolded(place, text) : place == text) {
            return static_cast<std::int64_t>(at);
        }
    }
    return -1;
}

// A match or group number: mostly near the valid ones, sometimes any number at all.
std::int32_t PickNumber(FuzzedDataProvider& data, std::int32_t count) {
    if (data.ConsumeBool()) {
        return data.ConsumeIntegralInRange<std::int32_t>(-2, count + 2);
    }
    return data.ConsumeIntegral<std::int32_t>();
}

std::string PickReplacement(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return "$&";
    case 1: { // no dollar sign: the replacement stands for itself
        std::string plain = data.ConsumeRandomLengthString(16);
        std::replace(plain.begin(), plain.end(), '$', '_');
        return plain;
    }
    default:
        return data.ConsumeRandomLengthString(16);
    }
}

// What one run left, as the checks need it.
struct Run {
    bool created = false;
    bool ignoreCase = true;
    std::string subject; // crossed, as the object reads it back
    std::string pattern; // crossed, after the quote escape
    std::int32_t count = 0;
    std::vector<std::string> matchTexts;      // the first kMatchesReadInFull matches
    std::vector<std::int32_t> matchPositions; // and their byte positions
};

Run CreateAndCheck(regex::RegexObject& object, FuzzedDataProvider& data) {
    const std::optional<bool> caseSensitive = PickOption(data);
    const std::optional<bool> multiLine = PickOption(data);
    const std::optional<bool> global = PickOption(data);
    const std::optional<bool> quoteEscape = PickOption(data);
    const std::string pattern = data.ConsumeRandomLengthString(128);
    const std::string subject = data.ConsumeRandomLengthString(1024);
    const bool missingSubject = data.ConsumeIntegralInRange(0, 15) == 0;

    Run run;
    run.created = object.Create(Text(pattern), missingSubject ? Text() : Text(subject), caseSensitive, multiLine,
                                global, quoteEscape);
    run.ignoreCase = !caseSensitive.value_or(false);
    const Text patternText(pattern);
    run.pattern = Crossed(quoteEscape.value_or(false) ? ReplaceQuotePlaceholder(patternText.Bytes())
                                                      : std::string(patternText.Bytes()));
    run.subject = missingSubject ? std::string() : Crossed(Text(subject).Bytes());
    run.count = object.MatchCount();
    const std::u16string subjectUnits = com::TextToString(Text(run.subject));

    FUZZ_CHECK(object.GetPattern().Bytes() == run.pattern);
    FUZZ_CHECK(run.count >= 0);
    FUZZ_CHECK(run.created || run.count == 0);
    FUZZ_CHECK(global.value_or(true) || run.count <= 1);
    // At each place at most an empty match and a non-empty one that starts there.
    FUZZ_CHECK(static_cast<std::size_t>(run.count) <= 2 * (subjectUnits.size() + 1));

    // Every match in order, its text exactly at its byte position, after the one before it; an
    // empty match too stands where it was found.
    std::int32_t end = 0;
    bool allNonEmpty = true;
    for (std::int32_t i = 1; i <= std::min(run.count, kMatchesReadInFull); ++i) {
        std::int32_t position = -7;
        const Text text = object.MatchText(i, &position);
        run.matchTexts.emplace_back(text.Bytes());
        run.matchPositions.push_back(position);
        allNonEmpty = allNonEmpty && !text.IsEmpty();
        FUZZ_CHECK(position >= end && static_cast<std::size_t>(position) + text.Bytes().size() <= run.subject.size());
        FUZZ_CHECK(std::string_view(run.subject).substr(static_cast<std::size_t>(position), text.Bytes().size()) ==
                   text.Bytes());
        end = position + static_cast<std::int32_t>(text.Bytes().size());
    }

    // When the matches are all read and non-empty, Replace splices at their positions.
    const std::string replacement = PickReplacement(data);
    const Text replaced = object.Replace(Text(replacement));
    if (!run.created) {
        FUZZ_CHECK(replaced.IsEmpty());
    } else if (run.count == 0 || replacement == "$&") {
        FUZZ_CHECK(replaced.Bytes() == run.subject);
    } else if (allNonEmpty && run.count <= kMatchesReadInFull &&
               replacement.find('$') == std::string::npos) {
        const std::string plain = Crossed(Text(replacement).Bytes());
        std::string expected;
        std::size_t copied = 0;
        for (std::size_t k = 0; k < run.matchPositions.size(); ++k) {
            const auto at = static_cast<std::size_t>(run.matchPositions[k]);
            expected += run.subject.substr(copied, at - copied) + plain;
            copied = at + run.matchTexts[k].size();
        }
        expected += run.subject.substr(copied);
        FUZZ_CHECK(replaced.Bytes() == expected);
    }
    return run;
}

void CheckSubmatches(const regex::RegexObject& object, const Run& run, FuzzedDataProvider& data) {
    const std::int32_t groups = object.SubmatchCount();
    if (run.count == 0) {
        FUZZ_CHECK(groups == 0);
    }
    FUZZ_CHECK(groups >= 0);
    FUZZ_CHECK(groups <= std::count(run.pattern.begin(), run.pattern.end(), '('));
    const std::int32_t i = PickNumber(data, run.count);
    const std::int32_t j = PickNumber(data, groups);
    std::int32_t position = -7;
    const bool askPosition = data.ConsumeBool();
    const Text text = object.SubmatchText(i, j, askPosition ? &position : nullptr);
    if (i < 1 || i > run.count || j < 1 || j > groups) {
        FUZZ_CHECK(text.IsMissing());
    }
    // A group may capture inside a look-around, outside its match, but always from the subject.
    FUZZ_CHECK(run.subject.find(text.Bytes()) != std::string::npos);
    if (!askPosition) {
        FUZZ_CHECK(position == -7);
        return;
    }
    // An empty text stands at its match (a missing match at 0); any other is the first
    // occurrence from there on, or none (a group captured before its match).
    const bool read = i >= 1 && i <= std::min(run.count, kMatchesReadInFull);
    const std::int32_t matchPosition = read ? run.matchPositions[static_cast<std::size_t>(i - 1)] : 0;
    if (text.IsEmpty()) {
        const bool placeKnown = read || i < 1 || i > run.count;
        FUZZ_CHECK(placeKnown ? position == matchPosition
                              : position >= 0 && static_cast<std::size_t>(position) <= run.subject.size());
    } else if (read) { // -2 when the text does not occur from its match on
        const std::int64_t found =
            FindFrom(run.subject, text.Bytes(), static_cast<std::size_t>(matchPosition), run.ignoreCase);
        FUZZ_CHECK(position == (found == -1 ? -2 : found));
    } else if (position != -2) {
        FUZZ_CHECK(position >= 0 && static_cast<std::size_t>(position) + text.Bytes().size() <= run.subject.size());
        const std::string_view found =
            std::string_view(run.subject).substr(static_cast<std::size_t>(position), text.Bytes().size());
        FUZZ_CHECK(run.ignoreCase ? EqualFolded(found, text.Bytes()) : found == text.Bytes());
    }
}

void CheckMatch(const regex::RegexObject& object, const Run& run, FuzzedDataProvider& data) {
    const std::int32_t i = PickNumber(data, run.count);
    const Text text = object.MatchText(i);
    if (i < 1 || i > run.count) {
        FUZZ_CHECK(text.IsMissing());
    } else if (i <= kMatchesReadInFull) {
        FUZZ_CHECK(text.Bytes() == run.matchTexts[static_cast<std::size_t>(i - 1)]);
    } else {
        FUZZ_CHECK(run.subject.find(text.Bytes()) != std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    regex_engine::RegisterEngineClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const std::uint32_t initialisations = com::InitializationCount();
    {
        regex::RegexObject object;
        Run run = CreateAndCheck(object, data);
        for (int operation = 0; operation < kMostOperations && data.remaining_bytes() > 0; ++operation) {
            switch (data.ConsumeIntegralInRange(0, 4)) {
            case 0:
                CheckMatch(object, run, data);
                break;
            case 1:
                CheckSubmatches(object, run, data);
                break;
            case 2: { // a copy reads the same run, and lets go of it again
                const regex::RegexObject copy = object.Copy();
                FUZZ_CHECK(copy.MatchCount() == run.count);
                FUZZ_CHECK(copy.GetPattern().Bytes() == run.pattern);
                break;
            }
            case 3:
                object.Reserved();
                FUZZ_CHECK(object.MatchCount() == run.count);
                break;
            default: // a new run replaces everything of the last one
                run = CreateAndCheck(object, data);
                break;
            }
        }
    }
    FUZZ_CHECK(com::InitializationCount() == initialisations);
    return 0;
}
