// The regular-expression object: an engine of the COM class "VBScript.RegExp", the match
// collection of its last run and that run's subject. Each object holds one COM initialisation
// of its thread for its lifetime. Failures give empty texts and zero counts, never errors.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/com/com.h"
#include "platform/core/text.h"

namespace regex {

/// Calls the system routine CoInitialize with a null argument; the result is not examined.
void InitializeCom();
/// Calls the system routine CoUninitialize.
void UninitializeCom();

class RegexObject {
public:
    /// Construction: empty engine and matches, the integer 0 as subject, then Initialize.
    RegexObject();

    // The table of operations, in slot order: callers reach each by its slot, the destructor first.

    /// RegexObject::Destroy: runs Release, then clears each member once more.
    ~RegexObject();
    /// RegexObject::Copy: shares the engine and the match collection (one reference more
    /// each), copies the subject, and holds a COM initialisation of its own.
    RegexObject(const RegexObject& source);
    RegexObject Copy() const { return RegexObject(*this); }

    /// Makes a fresh engine with the pattern and options and runs it over the subject.
    /// Options left out: case-sensitive false, multi-line true, global true, quote escape
    /// false (true: every "#引号" in the pattern becomes a double quote). True when the run
    /// gave a match collection, also an empty one.
    bool Create(const core::Text& pattern, const core::Text& subject, std::optional<bool> caseSensitive = {},
                std::optional<bool> multiLine = {}, std::optional<bool> global = {},
                std::optional<bool> quoteEscape = {});
    /// Does nothing; nothing calls it. The slot keeps its place in the table, so the slots
    /// after it keep their numbers.
    void Reserved();
    /// The engine's pattern; the empty text without an engine.
    core::Text GetPattern() const;
    /// The last subject with the last pattern's matches replaced; the empty text on failure.
    core::Text Replace(const core::Text& replacement) const;
    /// The number of matches of the last run; 0 without one.
    std::int32_t MatchCount() const;
    /// The text of match i (from 1). With `position`, its 0-based byte offset in the subject
    /// is stored there (0 for a match that does not exist).
    core::Text MatchText(std::int32_t i, std::int32_t* position = nullptr) const;
    /// The text of sub-match j (from 1) of match i (from 1). With `position`, the byte offset
    /// of the first occurrence of the text from its whole match's offset on (letter case
    /// ignored as the pattern ignores it) is stored there; for an empty text, the match's
    /// offset; -2 when the text does not occur there (a group captured before its match).
    core::Text SubmatchText(std::int32_t i, std::int32_t j, std::int32_t* position = nullptr) const;
    /// The number of sub-matches of the first match; 0 without a match.
    std::int32_t SubmatchCount() const;

    RegexObject& operator=(const RegexObject&) = delete;

    com::ComObject Engine;  ///< the engine; empty until Create makes one
    com::ComObject Matches; ///< the match collection of the last run; empty without one
    com::Variant Subject;   ///< the last run's subject as a UTF-16 string; the integer 0 before

private:
    void Initialize(); // run on every new object, built or copied
    void Destroy();    // the destructor's work
    void Release();    // run first by Destroy
    std::int32_t PositionOf(const com::ComObject& match, const core::Text& text) const;
};

} // namespace regex
