// The regular-expression object over the COM engine class.
#include "regex/regex_object.h"

#include <cmath>

#include "platform/routines/system_routines.h"

namespace regex {
namespace {

// A real from the engine as an integer: truncated toward zero, the low 32 bits kept.
std::int32_t TruncateToInt32(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    double low = std::fmod(std::trunc(value), 4294967296.0);
    if (low < 0) {
        low += 4294967296.0;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

com::Variant ItemIndex(std::int32_t number) { return com::Variant(static_cast<double>(number) - 1.0); }

// The GBK bytes that the subject's first `units` UTF-16 units take, converted as the whole
// subject text is: the byte offset of the unit that follows them.
std::int32_t GbkLengthOfFirstUnits(const com::Variant& subject, std::int32_t units) {
    const std::u16string* string = subject.String();
    if (string == nullptr || units <= 0) {
        return 0;
    }
    return com::VariantToText(com::Variant(string->substr(0, static_cast<std::size_t>(units)))).Length();
}

} // namespace

void InitializeCom() {
    static routines::DllCommand<decltype(com::CoInitialize)> coInitialize{"ole32.dll", "CoInitialize"};
    coInitialize(nullptr);
}

void UninitializeCom() {
    static routines::DllCommand<decltype(com::CoUninitialize)> coUninitialize{"ole32.dll", "CoUninitialize"};
    coUninitialize();
}

RegexObject::RegexObject() : Subject(std::int32_t{0}) { Initialize(); }

RegexObject::~RegexObject() { Destroy(); }

RegexObject::RegexObject(const RegexObject& source) {
    com::ComObjectCopy(Engine, source.Engine);
    com::ComObjectCopy(Matches, source.Matches);
    com::CopyVariant(Subject, source.Subject);
    Initialize();
}

void RegexObject::Initialize() { InitializeCom(); }

void RegexObject::Destroy() {
    Release();
    // Release emptied every member already; clearing again touches no COM object.
    com::ComObjectClear(Engine);
    com::ComObjectClear(Matches);
    com::ClearVariant(Subject);
}

void RegexObject::Release() {
    // Every reference goes before COM is uninitialised.
    com::ComObjectClear(Engine);
    com::ComObjectClear(Matches);
    com::ClearVariant(Subject);
    UninitializeCom();
}

bool RegexObject::Create(const core::Text& pattern, const core::Text& subject, std::optional<bool> caseSensitive,
                         std::optional<bool> multiLine, std::optional<bool> global, std::optional<bool> quoteEscape) {
    const bool ignoreCase = !caseSensitive.value_or(false);
    const bool multiLineValue = multiLine.value_or(true);
    const bool globalValue = global.value_or(true);
    const bool quoteEscapeValue = quoteEscape.value_or(false);

    // Nothing of an earlier run survives, whatever this one achieves.
    com::ComObjectClear(Engine);
    com::ComObjectClear(Matches);
    com::ComObjectCreate(Engine, com::kRegExpProgId);

    com::ComWriteProperty(Engine, "IgnoreCase", com::Variant(ignoreCase));
    com::ComWriteProperty(Engine, "Multiline", com::Variant(multiLineValue));
    com::ComWriteProperty(Engine, "Global", com::Variant(globalValue));

    core::Text escaped;
    if (quoteEscapeValue) {
        escaped = core::ReplaceSubtext(pattern, core::Text(core::kQuoteMarker), core::Text("\""), std::nullopt,
                                       std::nullopt, true);
    }
    com::Variant patternValue;
    com::VariantAssign(patternValue, quoteEscapeValue ? escaped : pattern);
    com::ComWriteProperty(Engine, "Pattern", patternValue);

    // Stored even when no engine could be made.
    com::VariantAssign(Subject, subject);

    com::ComObject matches = com::ComCallObjectMethod(Engine, "Execute", {Subject});
    com::ComObjectClear(Matches);
    Matches = std::move(matches);
    return !com::ComObjectIsEmpty(Matches);
}

void RegexObject::Reserved() {}

core::Text RegexObject::GetPattern() const {
    if (com::ComObjectIsEmpty(Engine)) {
        return core::Text();
    }
    return com::ComReadTextProperty(Engine, "Pattern");
}

core::Text RegexObject::Replace(const core::Text& replacement) const {
    com::Variant replacementValue;
    com::VariantAssign(replacementValue, replacement);
    core::Text result = com::ComCallTextMethod(Engine, "Replace", {Subject, replacementValue});
    com::ClearVariant(replacementValue);
    return result;
}

std::int32_t RegexObject::MatchCount() const { return TruncateToInt32(com::ComReadNumberProperty(Matches, "Count")); }

core::Text RegexObject::MatchText(std::int32_t i, std::int32_t* position) const {
    com::ComObject match = com::ComReadObjectProperty(Matches, "Item", ItemIndex(i));
    com::Variant value = com::ComReadProperty(match, "Value");
    core::Text text = com::VariantToText(value);
    com::ClearVariant(value);
    if (position != nullptr) {
        *position = PositionOf(match, text);
    }
    com::ComObjectClear(match);
    return text;
}

core::Text RegexObject::SubmatchText(std::int32_t i, std::int32_t j, std::int32_t* position) const {
    com::ComObject match = com::ComReadObjectProperty(Matches, "Item", ItemIndex(i));
    com::ComObject submatches = com::ComReadObjectProperty(match, "SubMatches");
    com::Variant value = com::ComReadProperty(submatches, "Item", ItemIndex(j));
    core::Text text = com::VariantToText(value);
    com::ClearVariant(value);
    if (position != nullptr) {
        // The engine gives a sub-match no place of its own: search from its whole match.
        *position = PositionOf(match, text);
    }
    com::ComObjectClear(match);
    com::ComObjectClear(submatches);
    return text;
}

std::int32_t RegexObject::SubmatchCount() const {
    com::ComObject match = com::ComReadObjectProperty(Matches, "Item", com::Variant(std::int32_t{0}));
    com::ComObject submatches = com::ComReadObjectProperty(match, "SubMatches");
    com::ComObjectClear(match);
    const double count = com::ComReadNumberProperty(submatches, "Count");
    com::ComObjectClear(submatches);
    return TruncateToInt32(count);
}

// The engine counts UTF-16 units before the match, each one or two GBK bytes: their GBK length
// is the match's byte offset, where a search for the match's own text finds it at once. A
// sub-match has no place of its own, so its text is searched from its match's offset. An empty
// text is given that offset: the search would report the subject's first byte for it.
std::int32_t RegexObject::PositionOf(const com::ComObject& match, const core::Text& text) const {
    const core::Text subject = com::VariantToText(Subject);
    const std::int32_t firstIndex = TruncateToInt32(com::ComReadNumberProperty(match, "FirstIndex"));
    com::Variant ignoreCaseValue = com::ComReadProperty(Engine, "IgnoreCase");
    const core::Text ignoreCase = com::VariantToText(ignoreCaseValue);
    com::ClearVariant(ignoreCaseValue);
    const std::int32_t offset = GbkLengthOfFirstUnits(Subject, firstIndex);
    if (text.IsEmpty()) {
        return offset;
    }
    return core::FindText(subject, text, offset + 1, ignoreCase.Bytes() != "0") - 1;
}

} // namespace regex
