// Text and ByteArray, the two value types every layer passes around, and the runtime's
// operations on them. A Text holds GBK bytes; positions are 1-based byte positions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// A zero-terminated text of GBK bytes, or a missing text. A missing text and the empty
/// text behave alike everywhere except where a result must tell them apart.
class Text {
public:
    /// The missing text.
    Text() = default;
    /// A present text of the bytes up to the first zero byte of `bytes` (all of them when none).
    explicit Text(std::string_view bytes);
    /// A present text taking over `bytes`, cut at its first zero byte.
    explicit Text(std::string&& bytes);
    explicit Text(const char* zeroTerminated) : Text(std::string_view(zeroTerminated)) {}

    /// The present empty text (only its zero byte).
    static Text Empty() { return Text(std::string_view()); }

    bool IsMissing() const { return !bytes_.has_value(); }
    bool IsEmpty() const { return !bytes_ || bytes_->empty(); }
    /// The bytes before the terminating zero; empty for a missing text.
    std::string_view Bytes() const { return bytes_ ? std::string_view(*bytes_) : std::string_view(); }
    /// The bytes with their terminating zero; "" for a missing text.
    const char* CStr() const { return bytes_ ? bytes_->c_str() : ""; }
    std::int32_t Length() const { return static_cast<std::int32_t>(Bytes().size()); }

    /// Same bytes; missing and empty compare equal.
    friend bool operator==(const Text& a, const Text& b) { return a.Bytes() == b.Bytes(); }

private:
    std::optional<std::string> bytes_;
};

/// A block of bytes with its length, or a missing array. Read as text it ends at its first
/// zero byte; nothing reads it beyond its length.
class ByteArray {
public:
    /// The missing array.
    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ByteArray(const void* data, std::size_t size);

    bool IsMissing() const { return !bytes_.has_value(); }
    std::size_t Size() const { return bytes_ ? bytes_->size() : 0; }
    const std::uint8_t* Data() const { return bytes_ ? bytes_->data() : nullptr; }
    std::uint8_t* Data() { return bytes_ ? bytes_->data() : nullptr; }
    std::string_view View() const {
        return bytes_ ? std::string_view(reinterpret_cast<const char*>(bytes_->data()), bytes_->size())
                      : std::string_view();
    }

    friend bool operator==(const ByteArray& a, const ByteArray& b) {
        return a.IsMissing() == b.IsMissing() && a.View() == b.View();
    }

private:
    std::optional<std::vector<std::uint8_t>> bytes_;
};

/// A new array of n zero bytes; missing for n of 0 or less.
ByteArray BlankBytes(std::int64_t n);

/// The array's bytes up to its first zero byte (all when none); missing when that leaves no byte.
Text ToText(const ByteArray& bytes);
/// The decimal digits of a number: no leading zeros, no separators, a sign only when negative.
Text ToText(std::int32_t number);

/// Number of bytes before the terminating zero.
std::int32_t GetTextLength(const Text& text);

/// True when `a` and `b` hold the same bytes once A-Z are read as a-z; no other byte folds.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

/// True for a byte that begins a GBK double-byte character: 0x81-0xFE. 0x80 (the euro sign in
/// code page 936) and 0xFF stand alone.
constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

/// "#引号" in GBK: in a marker or a pattern that allows it, it stands for one double quote.
inline constexpr std::string_view kQuoteMarker = "#\xD2\xFD\xBA\xC5";

/// 1-based position of `find` in `text` at or after `start`, or -1. A start below 1 means 1.
/// Candidates step one byte, or two over a lead byte (IsGbkLeadByte); the pairing begins at
/// the start. With caseInsensitive, A-Z equal a-z on both sides wherever they stand. An empty
/// `find` gives 1 when a byte lies at or after the start.
std::int32_t FindText(const Text& text, const Text& find, std::int32_t start, bool caseInsensitive);

/// The text with occurrences of `find` replaced, scanning left to right from `start` (1 when
/// left out) and replacing at most `count` (all when left out). A lead byte (IsGbkLeadByte) is
/// stepped over together with the byte after it; an inserted replacement is never scanned
/// again. An empty text or an empty `find` gives the text unchanged.
Text ReplaceSubtext(const Text& text, const Text& find, const Text& replacement,
                    std::optional<std::int32_t> start, std::optional<std::int32_t> count,
                    bool caseSensitive);

/// At most `length` bytes from the 1-based `start`, counting plain bytes; the empty text when
/// start is below 1 or beyond the last byte, or length is 0 or less.
Text MidText(const Text& text, std::int32_t start, std::int32_t length);

/// The texts joined in order; a missing part counts as empty.
Text JoinTexts(std::initializer_list<std::string_view> parts);

} // namespace core
