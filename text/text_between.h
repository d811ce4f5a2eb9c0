// The piece of a text between a left and a right marker.
#pragma once

#include <cstdint>

#include "platform/core/text.h"

namespace text {

/// The bytes between the first occurrence of `leftMarker` at or after `startPosition` (1-based;
/// below 1 means 1) and the first occurrence of `rightMarker` behind it; the empty text when
/// either is missing. "#引号" in a marker stands for one double quote. Double-byte GBK
/// characters (a lead byte 0x81-0xFE and the byte after it) are stepped over whole, so a
/// marker right behind the euro sign 0x80 is found; `caseInsensitive` folds the ASCII letters
/// only.
core::Text TextBetween(const core::Text& text, const core::Text& leftMarker, const core::Text& rightMarker,
                       std::int32_t startPosition = 0, bool caseInsensitive = false);

} // namespace text
