// The text between two markers, on the runtime's text operations.
#include "text/text_between.h"

#include <climits>

namespace text {

core::Text TextBetween(const core::Text& text, const core::Text& leftMarker, const core::Text& rightMarker,
                       std::int32_t startPosition, bool caseInsensitive) {
    // Copies of the markers with the placeholder turned into a real quote are searched, so the
    // caller's markers stay unchanged.
    static const core::Text quotePlaceholder(core::kQuoteMarker);
    static const core::Text quote("\"");
    const core::Text left = core::ReplaceSubtext(leftMarker, quotePlaceholder, quote, std::nullopt, std::nullopt, true);
    const core::Text right =
        core::ReplaceSubtext(rightMarker, quotePlaceholder, quote, std::nullopt, std::nullopt, true);

    const std::int32_t leftAt = core::FindText(text, left, startPosition, caseInsensitive);
    if (leftAt == -1) {
        return core::Text::Empty();
    }
    // Summed in 64 bits so a marker ending near INT_MAX cannot overflow; in "x[]y" the "[" found
    // at 2 gives a piece start of 3.
    const std::int64_t behindLeft = static_cast<std::int64_t>(leftAt) + core::GetTextLength(left);
    if (behindLeft > INT_MAX) {
        return core::Text::Empty(); // beyond any text a position can address
    }
    const auto pieceStart = static_cast<std::int32_t>(behindLeft);
    // The search starts behind the left marker, so a right marker overlapping it is not seen.
    const std::int32_t rightAt = core::FindText(text, right, pieceStart, caseInsensitive);
    if (rightAt == -1) {
        return core::Text::Empty();
    }
    // Adjacent markers give length zero and the empty text.
    return core::MidText(text, pieceStart, rightAt - pieceStart);
}

} // namespace text
