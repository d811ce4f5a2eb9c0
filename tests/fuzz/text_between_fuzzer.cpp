// Fuzzes TextBetween on arbitrary texts, markers, start positions and flags against a reference
// written here from the rules, with plain loops over the bytes: the two always agree, and the
// result is always empty or a piece of the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_check.h"
#include "text/text_between.h"

namespace {

// ---- the reference ----

// A text is its bytes up to the first zero byte; a missing one is empty.
std::string AsText(const std::string& bytes, bool missing) {
    if (missing) {
        return {};
    }
    std::string text;
    for (const char byte : bytes) {
        if (byte == '\0') {
            break;
        }
        text.push_back(byte);
    }
    return text;
}

// The first byte of a GBK double-byte character: 0x81 to 0xFE. 0x80 and 0xFF stand alone.
bool IsLeadByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}

char Fold(char byte, bool caseInsensitive) {
    if (caseInsensitive && byte >= 'A' && byte <= 'Z') {
        return static_cast<char>(byte - 'A' + 'a');
    }
    return byte;
}

// "#引号" becomes one double quote, left to right, stepping over double-byte characters whole.
std::string ReplaceQuotePlaceholder(const std::string& marker) {
    const std::string placeholder = "\x23\xD2\xFD\xBA\xC5";
    std::string result;
    std::size_t at = 0;
    while (at < marker.size()) {
        if (marker.size() - at < placeholder.size()) {
            result += marker.substr(at);
            break;
        }
        bool equal = true;
        for (std::size_t i = 0; i < placeholder.size(); ++i) {
            if (marker[at + i] != placeholder[i]) {
                equal = false;
            }
        }
        if (equal) {
            result += '"';
            at += placeholder.size();
            continue;
        }
        std::size_t step = IsLeadByte(marker[at]) ? 2 : 1;
        if (at + step > marker.size()) {
            step = marker.size() - at;
        }
        result += marker.substr(at, step);
        at += step;
    }
    return result;
}

// 1-based position of `find` at or after `start`, or -1.
std::int64_t Find(const std::string& text, const std::string& find, std::int64_t start, bool caseInsensitive) {
    if (start < 1) {
        start = 1;
    }
    const auto length = static_cast<std::int64_t>(text.size());
    if (start > length) {
        return -1;
    }
    if (find.empty()) {
        return 1;
    }
    std::int64_t candidate = start;
    while (candidate <= length) {
        if (length - candidate + 1 < static_cast<std::int64_t>(find.size())) {
            return -1;
        }
        bool equal = true;
        for (std::size_t i = 0; i < find.size(); ++i) {
            if (Fold(text[static_cast<std::size_t>(candidate - 1) + i], caseInsensitive) !=
                Fold(find[i], caseInsensitive)) {
                equal = false;
            }
        }
        if (equal) {
            return candidate;
        }
        candidate += IsLeadByte(text[static_cast<std::size_t>(candidate - 1)]) ? 2 : 1;
    }
    return -1;
}

std::string Mid(const std::string& text, std::int64_t start, std::int64_t length) {
    if (start < 1 || start > static_cast<std::int64_t>(text.size()) || length <= 0) {
        return {};
    }
    std::string piece;
    for (std::int64_t at = start; at < start + length && at <= static_cast<std::int64_t>(text.size()); ++at) {
        piece += text[static_cast<std::size_t>(at - 1)];
    }
    return piece;
}

std::string ReferenceTextBetween(const std::string& text, const std::string& leftMarker,
                                 const std::string& rightMarker, std::int32_t start, bool caseInsensitive) {
    const std::string left = ReplaceQuotePlaceholder(leftMarker);
    const std::string right = ReplaceQuotePlaceholder(rightMarker);
    std::int64_t p1 = Find(text, left, start, caseInsensitive);
    if (p1 != -1) {
        p1 += static_cast<std::int64_t>(left.size());
    }
    const std::int64_t p2 = Find(text, right, p1, caseInsensitive);
    if (p1 == -1 || p2 == -1) {
        return {};
    }
    return Mid(text, p1, p2 - p1);
}

// A start position: the default, one near the text, or any number.
std::int32_t PickStart(FuzzedDataProvider& data, std::size_t textLength) {
    switch (data.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return 0;
    case 1:
        return data.ConsumeIntegralInRange<std::int32_t>(-2, static_cast<std::int32_t>(textLength) + 2);
    default:
        return data.ConsumeIntegral<std::int32_t>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const bool caseInsensitive = data.ConsumeBool();
    const int missing = data.ConsumeIntegralInRange(0, 15); // one of the three texts, now and then
    const std::string textBytes = data.ConsumeRandomLengthString();
    const std::string leftBytes = data.ConsumeRandomLengthString();
    const std::string rightBytes = data.ConsumeRandomLengthString();
    const std::int32_t start = PickStart(data, textBytes.size());

    const core::Text text = missing == 1 ? core::Text() : core::Text(textBytes);
    const core::Text left = missing == 2 ? core::Text() : core::Text(leftBytes);
    const core::Text right = missing == 3 ? core::Text() : core::Text(rightBytes);
    const core::Text result = text::TextBetween(text, left, right, start, caseInsensitive);

    const std::string plainText = AsText(textBytes, missing == 1);
    const std::string expected = ReferenceTextBetween(plainText, AsText(leftBytes, missing == 2),
                                                      AsText(rightBytes, missing == 3), start, caseInsensitive);
    FUZZ_CHECK(result.Bytes() == expected);
    FUZZ_CHECK(result.IsEmpty() || plainText.find(result.Bytes()) != std::string::npos);
    return 0;
}
