// How a press of "提取" reads the link service's answer: the body as GBK text, the name and the
// links text cut out with exact byte markers, and the links found in it by one pattern. It
// knows no window, so it builds and tests without a display.
#pragma once

#include <vector>

#include "platform/core/text.h"
#include "regex/regex_object.h"

namespace app {

/// What one answer gives the window.
struct AnswerReading {
    /// The first key of the answer's "links" object; the empty text when the answer has none.
    core::Text name;
    /// Sub-match 1 of every match of the link pattern in the links text, in order: at most
    /// regex_engine::kMostMatches, the most the engine's run collects.
    std::vector<core::Text> links;
};

/// Reads the body of the service's answer (missing when none arrived). `regexObject` runs the
/// link pattern and keeps that run; it is the caller's, so that COM is initialised by whoever
/// owns the press. Each copy of the answer is let go of as soon as the next one exists.
AnswerReading ReadAnswer(regex::RegexObject& regexObject, core::ByteArray body);

} // namespace app
