// The engine class on PCRE2's 16-bit library: JIT when it compiles, the interpreter otherwise,
// every run bounded by PCRE2's limits so that a pathological pattern is a refused run.
#include "platform/regex_engine/regex_engine.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "platform/codepage/codepage.h"
#include "platform/com/com.h"

namespace regex_engine {
namespace {

// Bounds of one pcre2_match call; hitting one refuses the whole run.
constexpr std::uint32_t kMatchLimit = 10'000'000;
// A lazy run such as "(.*?)" takes a step or so per unit of the subject before it gives up, so
// the bound grows with the subject: only work beyond a few steps per unit is refused.
constexpr std::uint64_t kMatchStepsPerUnit = 4;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

struct CodeFree { void operator()(pcre2_code* p) const { pcre2_code_free(p); } };
struct MatchDataFree { void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); } };
struct MatchContextFree { void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); } };
struct CompileContextFree { void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); } };

// Making a JIT stack maps memory and freeing it unmaps it, which costs more than a whole run
// over a short subject; so each thread keeps one stack that an engine let go of for the next.
thread_local bool spareJitStackGone = false;
struct SpareJitStack {
    pcre2_jit_stack* stack = nullptr;
    ~SpareJitStack() {
        pcre2_jit_stack_free(stack);
        spareJitStackGone = true;
    }
};
thread_local SpareJitStack spareJitStack;

struct JitStackFree {
    void operator()(pcre2_jit_stack* p) const {
        if (spareJitStackGone || spareJitStack.stack != nullptr) {
            pcre2_jit_stack_free(p);
        } else {
            spareJitStack.stack = p;
        }
    }
};

pcre2_jit_stack* TakeJitStack() {
    if (!spareJitStackGone && spareJitStack.stack != nullptr) {
        return std::exchange(spareJitStack.stack, nullptr);
    }
    return pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
}

using codepage::IsHighSurrogate;
using codepage::IsLowSurrogate;
using codepage::IsSurrogate;

// PCRE2 runs unchecked after this one pass, so a lone surrogate must never reach it.
bool IsValidUtf16(std::u16string_view string) {
    // Most subjects hold no surrogate at all. Fixed-size blocks let the compiler vectorise the
    // test; only a block with a surrogate in it is looked at unit by unit.
    constexpr std::size_t kBlock = 32;
    std::size_t i = 0;
    while (i < string.size()) {
        if (i + kBlock <= string.size()) {
            unsigned surrogates = 0;
            for (std::size_t k = 0; k < kBlock; ++k) {
                surrogates |= IsSurrogate(string[i + k]);
            }
            if (surrogates == 0) {
                i += kBlock;
                continue;
            }
        }
        if (IsHighSurrogate(string[i])) {
            if (i + 1 >= string.size() || !IsLowSurrogate(string[i + 1])) {
                return false;
            }
            i += 2;
        } else if (IsLowSurrogate(string[i])) {
            return false;
        } else {
            ++i;
        }
    }
    return true;
}

PCRE2_SPTR16 Units(std::u16string_view string) { return reinterpret_cast<PCRE2_SPTR16>(string.data()); }

// The offsets of every match of one run over one subject, shared by the collection and by the
// match objects handed out from it.
struct MatchList {
    std::shared_ptr<const std::u16string> subject;
    std::uint32_t groups = 0;        // capturing groups of the pattern
    std::vector<PCRE2_SIZE> offsets; // (groups + 1) start/end pairs per match

    std::size_t Stride() const { return 2 * (static_cast<std::size_t>(groups) + 1); }
    std::size_t Count() const { return offsets.size() / Stride(); }
    const PCRE2_SIZE* Pairs(std::size_t match) const { return offsets.data() + match * Stride(); }
    // The text of group g (0: the whole match) of one match; nothing for a group that took no part.
    std::optional<std::u16string_view> Group(std::size_t match, std::uint32_t group) const {
        const PCRE2_SIZE* pair = Pairs(match) + 2 * static_cast<std::size_t>(group);
        if (pair[0] == PCRE2_UNSET) {
            return std::nullopt;
        }
        return std::u16string_view(*subject).substr(pair[0], pair[1] - pair[0]);
    }
};

// Item's index as a position in [0, count); nothing when missing or out of range.
std::optional<std::size_t> IndexIn(const com::Variant* index, std::size_t count) {
    if (index == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> value = com::VariantToInteger(*index);
    if (!value || *value < 0 || static_cast<std::size_t>(*value) >= count) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*value);
}

class SubMatches final : public com::Object {
public:
    SubMatches(std::shared_ptr<const MatchList> list, std::size_t match) : list_(std::move(list)), match_(match) {}

    std::optional<com::Variant> GetProperty(std::string_view name, const com::Variant* index) override {
        if (com::IsMemberName(name, "Count") && index == nullptr) {
            return com::Variant(static_cast<std::int32_t>(list_->groups));
        }
        if (com::IsMemberName(name, "Item")) {
            const std::optional<std::size_t> item = IndexIn(index, list_->groups);
            if (!item) {
                return std::nullopt;
            }
            const auto text = list_->Group(match_, static_cast<std::uint32_t>(*item + 1));
            return text ? com::Variant(std::u16string(*text)) : com::Variant();
        }
        return std::nullopt;
    }

private:
    std::shared_ptr<const MatchList> list_;
    std::size_t match_;
};

class Match final : public com::Object {
public:
    Match(std::shared_ptr<const MatchList> list, std::size_t match) : list_(std::move(list)), match_(match) {}

    std::optional<com::Variant> GetProperty(std::string_view name, const com::Variant* index) override {
        if (index != nullptr) {
            return std::nullopt;
        }
        if (com::IsMemberName(name, "Value")) {
            return com::Variant(std::u16string(*list_->Group(match_, 0)));
        }
        if (com::IsMemberName(name, "FirstIndex")) {
            return com::Variant(static_cast<std::int32_t>(list_->Pairs(match_)[0]));
        }
        if (com::IsMemberName(name, "SubMatches")) {
            return com::Variant(com::MakeObject<SubMatches>(list_, match_));
        }
        return std::nullopt;
    }

private:
    std::shared_ptr<const MatchList> list_;
    std::size_t match_;
};

class MatchCollection final : public com::Object {
public:
    explicit MatchCollection(std::shared_ptr<const MatchList> list) : list_(std::move(list)) {}

    std::optional<com::Variant> GetProperty(std::string_view name, const com::Variant* index) override {
        if (com::IsMemberName(name, "Count") && index == nullptr) {
            return com::Variant(static_cast<std::int32_t>(list_->Count()));
        }
        if (com::IsMemberName(name, "Item")) {
            const std::optional<std::size_t> item = IndexIn(index, list_->Count());
            if (!item) {
                return std::nullopt;
            }
            return com::Variant(com::MakeObject<Match>(list_, *item));
        }
        return std::nullopt;
    }

private:
    std::shared_ptr<const MatchList> list_;
};

// Appends the replacement for one match: $1..$99 (two digits when that group exists, else
// one), $& the match, $` the text before it, $' the text after it, $$ a dollar sign; any other
// dollar sign stands for itself.
void AppendReplacement(std::u16string& out, std::u16string_view replacement, std::u16string_view subject,
                       const PCRE2_SIZE* pairs, std::uint32_t groups) {
    auto appendGroup = [&](std::uint32_t group) {
        const PCRE2_SIZE* pair = pairs + 2 * static_cast<std::size_t>(group);
        if (pair[0] != PCRE2_UNSET) {
            out.append(subject.substr(pair[0], pair[1] - pair[0]));
        }
    };
    auto isDigit = [](char16_t unit) { return unit >= u'0' && unit <= u'9'; };
    std::size_t i = 0;
    while (i < replacement.size()) {
        const char16_t unit = replacement[i];
        if (unit != u'$' || i + 1 == replacement.size()) {
            out.push_back(unit);
            ++i;
            continue;
        }
        const char16_t next = replacement[i + 1];
        if (next == u'$') {
            out.push_back(u'$');
            i += 2;
        } else if (next == u'&') {
            appendGroup(0);
            i += 2;
        } else if (next == u'`') {
            out.append(subject.substr(0, pairs[0]));
            i += 2;
        } else if (next == u'\'') {
            out.append(subject.substr(pairs[1]));
            i += 2;
        } else if (isDigit(next)) {
            const std::uint32_t one = next - u'0';
            if (i + 2 < replacement.size() && isDigit(replacement[i + 2])) {
                const std::uint32_t two = one * 10 + (replacement[i + 2] - u'0');
                if (two >= 1 && two <= groups) {
                    appendGroup(two);
                    i += 3;
                    continue;
                }
            }
            if (one >= 1 && one <= groups) {
                appendGroup(one);
                i += 2;
            } else {
                out.push_back(u'$');
                ++i;
            }
        } else {
            out.push_back(u'$');
            ++i;
        }
    }
}

class Engine final : public com::Object {
public:
    std::optional<com::Variant> GetProperty(std::string_view name, const com::Variant* index) override {
        if (index != nullptr) {
            return std::nullopt;
        }
        if (com::IsMemberName(name, "IgnoreCase")) {
            return com::Variant(ignoreCase_);
        }
        if (com::IsMemberName(name, "Multiline")) {
            return com::Variant(multiline_);
        }
        if (com::IsMemberName(name, "Global")) {
            return com::Variant(global_);
        }
        if (com::IsMemberName(name, "Pattern")) {
            return com::Variant(pattern_);
        }
        return std::nullopt;
    }

    bool PutProperty(std::string_view name, const com::Variant& value) override {
        bool* flag = com::IsMemberName(name, "IgnoreCase") ? &ignoreCase_
                     : com::IsMemberName(name, "Multiline") ? &multiline_
                     : com::IsMemberName(name, "Global")    ? &global_
                                                            : nullptr;
        if (flag != nullptr) {
            const std::optional<bool> converted = com::VariantToBoolean(value);
            if (!converted) {
                return false;
            }
            *flag = *converted;
        } else if (com::IsMemberName(name, "Pattern")) {
            std::optional<std::u16string> converted = com::VariantToString(value);
            if (!converted) {
                return false;
            }
            pattern_ = std::move(*converted);
        } else {
            return false;
        }
        code_.reset(); // compiled again, with the new settings, by the next run
        compileFailed_ = false;
        return true;
    }

    std::optional<com::Variant> CallMethod(std::string_view name, com::Arguments arguments) override {
        if (com::IsMemberName(name, "Execute") && arguments.size() == 1) {
            return Execute(arguments[0].get());
        }
        if (com::IsMemberName(name, "Replace") && arguments.size() == 2) {
            return Replace(arguments[0].get(), arguments[1].get());
        }
        return std::nullopt;
    }

private:
    std::optional<com::Variant> Execute(const com::Variant& subjectValue) {
        // A string subject is shared with the collection rather than copied.
        std::shared_ptr<const std::u16string> subject = subjectValue.SharedStringValue();
        if (!subject) {
            std::optional<std::u16string> converted = com::VariantToString(subjectValue);
            if (!converted) {
                return std::nullopt;
            }
            subject = std::make_shared<const std::u16string>(std::move(*converted));
        }
        if (!IsValidUtf16(*subject) || !Compile()) {
            return std::nullopt;
        }
        auto list = std::make_shared<MatchList>();
        list->subject = std::move(subject);
        list->groups = groups_;
        // The scan ends once the collection holds the most it may; the rest of the subject is
        // never looked at, so a subject dense with matches costs no more than that many.
        const bool completed = Scan(*list->subject, [&](const PCRE2_SIZE* pairs) {
            list->offsets.insert(list->offsets.end(), pairs, pairs + list->Stride());
            return list->Count() < kMostMatches;
        });
        if (!completed) {
            return std::nullopt;
        }
        return com::Variant(com::MakeObject<MatchCollection>(std::move(list)));
    }

    std::optional<com::Variant> Replace(const com::Variant& subjectValue, const com::Variant& replacementValue) {
        const std::optional<std::u16string> subject = com::VariantToString(subjectValue);
        const std::optional<std::u16string> replacement = com::VariantToString(replacementValue);
        if (!subject || !replacement || !IsValidUtf16(*subject) || !Compile()) {
            return std::nullopt;
        }
        std::u16string result;
        std::size_t copied = 0;
        const bool completed = Scan(*subject, [&](const PCRE2_SIZE* pairs) {
            result.append(*subject, copied, pairs[0] - copied);
            AppendReplacement(result, *replacement, *subject, pairs, groups_);
            copied = pairs[1];
            return true;
        });
        if (!completed) {
            return std::nullopt;
        }
        result.append(*subject, copied);
        return com::Variant(std::move(result));
    }

    // Compiles the pattern with the current settings once; false when it does not compile.
    bool Compile() {
        if (code_) {
            return true;
        }
        if (compileFailed_) {
            return false;
        }
        compileFailed_ = true;
        std::unique_ptr<pcre2_compile_context, CompileContextFree> context(pcre2_compile_context_create(nullptr));
        if (!context) {
            return false;
        }
        // The dot stops at a line feed only; ^ and $ (Multiline) meet line feeds.
        pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
        // No single-unit escape: it could end a match inside a surrogate pair.
        std::uint32_t options = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;
        if (ignoreCase_) {
            options |= PCRE2_CASELESS;
        }
        if (multiline_) {
            options |= PCRE2_MULTILINE;
        }
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        std::unique_ptr<pcre2_code, CodeFree> code(
            pcre2_compile(Units(pattern_), pattern_.size(), options, &error, &errorOffset, context.get()));
        if (!code) {
            return false;
        }
        std::uint32_t groups = 0;
        pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
        std::unique_ptr<pcre2_match_data, MatchDataFree> matchData(
            pcre2_match_data_create_from_pattern(code.get(), nullptr));
        if (!matchData || !PrepareMatchContext()) {
            return false;
        }
        pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE); // on failure pcre2_match interprets
        code_ = std::move(code);
        matchData_ = std::move(matchData);
        groups_ = groups;
        compileFailed_ = false;
        return true;
    }

    bool PrepareMatchContext() {
        if (matchContext_) {
            return true;
        }
        std::unique_ptr<pcre2_match_context, MatchContextFree> context(pcre2_match_context_create(nullptr));
        if (!context) {
            return false;
        }
        pcre2_set_depth_limit(context.get(), kDepthLimit);
        jitStack_.reset(TakeJitStack());
        if (jitStack_) {
            pcre2_jit_stack_assign(context.get(), nullptr, jitStack_.get());
        }
        matchContext_ = std::move(context);
        return true;
    }

    // Runs the compiled pattern over a valid subject, every match (Global) or the first, and
    // hands each match's offset pairs to onMatch in order; onMatch gives false to end the scan
    // there. False when a run hit a limit or failed otherwise: then the whole run is refused.
    template <typename OnMatch>
    bool Scan(std::u16string_view subject, OnMatch&& onMatch) {
        const PCRE2_SIZE length = subject.size();
        pcre2_set_match_limit(matchContext_.get(),
                              static_cast<std::uint32_t>(std::clamp<std::uint64_t>(
                                  length * kMatchStepsPerUnit, kMatchLimit, UINT32_MAX)));
        PCRE2_SIZE start = 0;
        std::uint32_t options = 0;
        PCRE2_SIZE* pairs = pcre2_get_ovector_pointer(matchData_.get());
        for (;;) {
            const int result = pcre2_match(code_.get(), Units(subject), length, start, options | PCRE2_NO_UTF_CHECK,
                                           matchData_.get(), matchContext_.get());
            if (result == PCRE2_ERROR_NOMATCH) {
                if (options == 0 || start >= length) {
                    return true;
                }
                // No non-empty match where the empty one was: step one character on.
                start += (IsHighSurrogate(subject[start]) && start + 1 < length) ? 2 : 1;
                options = 0;
                continue;
            }
            if (result < 0 || pairs[0] > pairs[1] || pairs[0] < start) {
                return false;
            }
            if (!onMatch(static_cast<const PCRE2_SIZE*>(pairs)) || !global_) {
                return true;
            }
            start = pairs[1];
            options = 0;
            if (pairs[0] == pairs[1]) {
                if (start >= length) {
                    return true;
                }
                options = PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
            }
        }
    }

    bool ignoreCase_ = false;
    bool multiline_ = false;
    bool global_ = false;
    std::u16string pattern_;

    std::unique_ptr<pcre2_code, CodeFree> code_;
    bool compileFailed_ = false;
    std::uint32_t groups_ = 0;
    std::unique_ptr<pcre2_match_data, MatchDataFree> matchData_;
    std::unique_ptr<pcre2_jit_stack, JitStackFree> jitStack_; // before the context that refers to it
    std::unique_ptr<pcre2_match_context, MatchContextFree> matchContext_;
};

} // namespace

void RegisterEngineClass() {
    com::RegisterClass(com::kRegExpProgId, [] { return com::MakeObject<Engine>(); });
}

} // namespace regex_engine
