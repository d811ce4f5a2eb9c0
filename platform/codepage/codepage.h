// Counting and converting between a code page and UTF-16, shaped like the operating-system
// routines the system was written against: an output size of 0 asks for the size, counts
// include the terminator when the input length is -1, and neither direction fails on bytes
// or characters a code page cannot take (each gets one substitute).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

inline constexpr std::uint32_t kSystemDefault = 0; ///< stands for 936 here
inline constexpr std::uint32_t kGbk = 936;
inline constexpr std::uint32_t kUtf8 = 65001;

/// Decodes `input` (`inputLength` bytes, or up to and including its zero byte when -1) from
/// `codePage` into `output`. With `outputSize` 0 nothing is written and the result is the
/// number of UTF-16 units needed. Gives 0 for a missing input, too little room, or a code page
/// other than 0, 936 and 65001; `flags` must be 0 (else 0 too). With too little room the
/// characters that fit have been written, whole, and nothing after them.
/// Substitutes, one U+FFFD each: in UTF-8 one per maximal ill-formed subpart; in 936 one for a
/// lead byte 0x81-0xFE that no trail byte (0x40-0x7E, 0x80-0xFE) follows (the next byte is then
/// read on its own), one for a lead and trail pair that GBK does not define, one for 0xFF.
int MultiByteToWideChar(std::uint32_t codePage, std::uint32_t flags, const char* input, int inputLength,
                        char16_t* output, int outputSize);

/// Encodes `input` (`inputLength` units, or up to and including its zero unit when -1) into
/// `codePage`. With `outputSize` 0 nothing is written and the result is the number of bytes
/// needed. Gives 0 as MultiByteToWideChar does, and leaves what fits the same way. A character
/// the code page lacks becomes the code page's substitute: '?' in 936 (a surrogate pair is one
/// character), U+FFFD in UTF-8 for a surrogate without its partner. `defaultChar` and
/// `usedDefault` must be null (else 0).
int WideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* input, int inputLength,
                        char* output, int outputSize, const char* defaultChar, bool* usedDefault);

/// GBK bytes as UTF-16, unit for unit what MultiByteToWideChar from 936 writes for them (a zero
/// byte is a zero unit). Empty for empty input, and when the conversion cannot run.
std::u16string GbkToUtf16(std::string_view gbk);
/// UTF-16 as GBK bytes, byte for byte what WideCharToMultiByte to 936 writes for it (a zero
/// unit is a zero byte). Empty for empty input, and when the conversion cannot run.
std::string Utf16ToGbk(std::u16string_view utf16);

/// True for the first unit of a surrogate pair, U+D800-U+DBFF.
constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
/// True for the second unit of a surrogate pair, U+DC00-U+DFFF.
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
/// True for either half of a surrogate pair, U+D800-U+DFFF.
constexpr bool IsSurrogate(char16_t unit) { return (unit & 0xF800) == 0xD800; }

} // namespace codepage
