// Conversion of texts between code pages through a UTF-16 array: the service's UTF-8 answer
// becomes the GBK text the rest of the system works on.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/text.h"

namespace text {

/// A code page that may be left out; a given 0 (the system's default code page) is not the
/// same as none given.
using OptionalCodePage = std::optional<std::uint32_t>;

/// The text's bytes in `codePage` (65001 when not given) as UTF-16 units, low byte first,
/// then zero units up to the length that the text counts in the system's default code page,
/// or up to the decoded units' own count when that is larger: every unit fits, its zero unit
/// included. Missing for a missing text.
core::ByteArray DecodeToWide(const core::Text& text, OptionalCodePage codePage = std::nullopt);

/// The UTF-16 units of `wide` up to its first zero unit (all of them when it holds none) as a
/// text in `codePage` (0 when not given). Never reads beyond the array. Missing for a missing
/// array.
core::Text EncodeFromWide(const core::ByteArray& wide, OptionalCodePage codePage = std::nullopt);

/// A UTF-8 text as GBK; missing for a missing text.
core::Text Utf8ToGbk(const core::Text& text);
/// The same, letting go of the UTF-8 text once it is decoded: a large text is then never held
/// together with both the UTF-16 array and the GBK buffer.
core::Text Utf8ToGbk(core::Text&& text);

} // namespace text
