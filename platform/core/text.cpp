// The runtime's text operations over GBK bytes.
#include "platform/core/text.h"

#include <cstring>

namespace core {
namespace {

std::string_view CutAtZero(std::string_view bytes) {
    const auto zero = bytes.find('\0');
    return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool EqualAt(std::string_view text, std::size_t at, std::string_view find, bool caseInsensitive) {
    if (!caseInsensitive) {
        return std::memcmp(text.data() + at, find.data(), find.size()) == 0;
    }
    return EqualIgnoringAsciiCase(std::string_view(text.data() + at, find.size()), find);
}

// One byte, or two over the first byte of a GBK double-byte character.
std::size_t StepAt(std::string_view text, std::size_t at) {
    return IsGbkLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
}

} // namespace

Text::Text(std::string_view bytes) : bytes_(std::string(CutAtZero(bytes))) {}

Text::Text(std::string&& bytes) : bytes_(std::move(bytes)) {
    const auto zero = bytes_->find('\0');
    if (zero != std::string::npos) {
        bytes_->resize(zero);
    }
}

ByteArray::ByteArray(const void* data, std::size_t size)
    : bytes_(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(data),
                                       static_cast<const std::uint8_t*>(data) + size)) {}

ByteArray BlankBytes(std::int64_t n) {
    if (n <= 0) {
        return {};
    }
    return ByteArray(std::vector<std::uint8_t>(static_cast<std::size_t>(n), 0));
}

Text ToText(const ByteArray& bytes) {
    const auto text = CutAtZero(bytes.View());
    return text.empty() ? Text() : Text(text);
}

Text ToText(std::int32_t number) { return Text(std::to_string(number)); }

std::int32_t GetTextLength(const Text& text) { return text.Length(); }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::int32_t FindText(const Text& text, const Text& find, std::int32_t start, bool caseInsensitive) {
    const std::string_view haystack = text.Bytes();
    const std::string_view needle = find.Bytes();
    const std::int64_t from = start < 1 ? 1 : start;
    if (from > static_cast<std::int64_t>(haystack.size())) {
        return -1;
    }
    if (needle.empty()) {
        return 1;
    }
    if (haystack.size() < needle.size()) {
        return -1;
    }
    // Candidates from here on have too few bytes left for a match.
    const std::size_t lastCandidate = haystack.size() - needle.size();
    std::size_t at = static_cast<std::size_t>(from - 1);
    const auto first = static_cast<unsigned char>(needle.front());

    if (caseInsensitive && FoldAscii(first) >= 'a' && FoldAscii(first) <= 'z') {
        // A letter: compare at every candidate.
        for (; at <= lastCandidate; at += StepAt(haystack, at)) {
            if (EqualAt(haystack, at, needle, caseInsensitive)) {
                return static_cast<std::int32_t>(at + 1);
            }
        }
        return -1;
    }

    // Jump to the next byte equal to the needle's first one, then decide whether the stepping
    // from `at` lands on it. Every byte that is no lead byte is followed by a candidate (it is a
    // candidate itself or the second byte of a pair), so only the run of lead bytes just before
    // the hit matters: from the run's first byte on they pair up, and the hit is a candidate
    // when an even number of them lies before it.
    const char* bytes = haystack.data();
    while (at <= lastCandidate) {
        const void* hit = std::memchr(bytes + at, first, lastCandidate - at + 1);
        if (hit == nullptr) {
            return -1;
        }
        const auto position = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        std::size_t runStart = position;
        while (runStart > at && IsGbkLeadByte(static_cast<unsigned char>(bytes[runStart - 1]))) {
            --runStart;
        }
        if ((position - runStart) % 2 != 0) {
            at = position + 1; // the hit is the second byte of a pair; the next byte is a candidate
            continue;
        }
        if (EqualAt(haystack, position, needle, caseInsensitive)) {
            return static_cast<std::int32_t>(position + 1);
        }
        at = position + StepAt(haystack, position);
    }
    return -1;
}

Text ReplaceSubtext(const Text& text, const Text& find, const Text& replacement,
                    std::optional<std::int32_t> start, std::optional<std::int32_t> count,
                    bool caseSensitive) {
    const std::string_view source = text.Bytes();
    const std::string_view needle = find.Bytes();
    if (source.empty() || needle.empty()) {
        return Text(source);
    }
    std::size_t at = 0;
    if (start && *start > 1) {
        at = std::min<std::size_t>(static_cast<std::size_t>(*start - 1), source.size());
    }
    std::int64_t left = count ? *count : -1;
    std::string result(source.substr(0, at));
    result.reserve(source.size());
    while (at < source.size()) {
        if (left == 0 || source.size() - at < needle.size()) {
            result.append(source.substr(at));
            break;
        }
        if (EqualAt(source, at, needle, !caseSensitive)) {
            result.append(replacement.Bytes());
            at += needle.size();
            if (left > 0) {
                --left;
            }
            continue;
        }
        const std::size_t step = std::min(StepAt(source, at), source.size() - at);
        result.append(source.substr(at, step));
        at += step;
    }
    return Text(std::move(result));
}

Text MidText(const Text& text, std::int32_t start, std::int32_t length) {
    const std::string_view bytes = text.Bytes();
    if (start < 1 || static_cast<std::size_t>(start) > bytes.size() || length <= 0) {
        return Text::Empty();
    }
    return Text(bytes.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

Text JoinTexts(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const auto part : parts) {
        joined.append(part);
    }
    return Text(std::move(joined));
}

} // namespace core
