// Code-page conversion between GBK (936, through glibc iconv), UTF-8 (done here) and UTF-16.
#include "platform/codepage/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace codepage {
namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char kGbkSubstitute = '?';
constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr const char* kGbkName = "CP936";

// Where converted bytes go: the caller's buffer, bounded by its room, or nowhere when only
// counting. Once full, nothing more is written and the conversion reports too little room.
class Output {
public:
    Output(char* data, std::size_t room) : data_(data), room_(room) {}
    static Output Counting() { return Output(nullptr, 0); }

    bool IsCounting() const { return data_ == nullptr; }
    std::size_t Used() const { return used_; }
    bool Overflowed() const { return overflowed_; }
    char* Cursor() { return data_ + used_; }
    std::size_t Left() const { return room_ - used_; }
    void Advance(std::size_t bytes) { used_ += bytes; }
    void MarkOverflow() { overflowed_ = true; }

    // Appends bytes that must stay together (one character): all of them or, without room, none.
    bool Append(const void* bytes, std::size_t size) {
        if (IsCounting()) {
            used_ += size;
            return true;
        }
        if (overflowed_ || Left() < size) {
            overflowed_ = true;
            return false;
        }
        std::memcpy(data_ + used_, bytes, size);
        used_ += size;
        return true;
    }

private:
    char* data_;
    std::size_t room_;
    std::size_t used_ = 0;
    bool overflowed_ = false;
};

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (IsOpen()) {
            iconv_close(handle_);
        }
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return handle_; }

private:
    iconv_t handle_;
};

// Opening a converter costs more than converting a short text, so each thread keeps the ones it
// has used; each use starts from the initial shift state.
iconv_t CachedConverter(const char* to, const char* from) {
    struct Entry {
        std::string to;
        std::string from;
        std::unique_ptr<IconvHandle> handle;
    };
    thread_local std::vector<Entry> cache;
    for (Entry& entry : cache) {
        if (entry.to == to && entry.from == from) {
            iconv(entry.handle->Get(), nullptr, nullptr, nullptr, nullptr);
            return entry.handle->Get();
        }
    }
    auto handle = std::make_unique<IconvHandle>(to, from);
    if (!handle->IsOpen()) {
        return reinterpret_cast<iconv_t>(-1);
    }
    const iconv_t converter = handle->Get();
    cache.push_back(Entry{to, from, std::move(handle)});
    return converter;
}

// What to do with the input where iconv stopped on bytes it could not take: how many input
// bytes to pass over and which bytes to write in their place.
struct Substitution {
    std::size_t skip;
    const char* bytes;
    std::size_t size;
};

// Runs iconv over the whole input, putting one substitute wherever it stops on bad input.
// Gives false when the output ran out of room (what fits has been written).
template <typename Substitute>
bool RunIconv(const char* to, const char* from, const char* input, std::size_t inputSize, Output& output,
              Substitute substitute) {
    const iconv_t converter = CachedConverter(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::array<char, 16384> scratch;
    char* in = const_cast<char*>(input); // iconv's signature; it does not write the input
    std::size_t inLeft = inputSize;
    while (inLeft > 0) {
        char* out = output.IsCounting() ? scratch.data() : output.Cursor();
        const std::size_t outRoom = output.IsCounting() ? scratch.size() : output.Left();
        std::size_t outLeft = outRoom;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.Advance(outRoom - outLeft);
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            if (output.IsCounting()) {
                continue;
            }
            output.MarkOverflow();
            return false;
        }
        // EILSEQ (bad or unmappable input) or EINVAL (a sequence cut short by the input's end).
        const Substitution replacement = substitute(in, inLeft);
        if (!output.Append(replacement.bytes, replacement.size)) {
            return false;
        }
        in += replacement.skip;
        inLeft -= replacement.skip;
    }
    return true;
}

// GBK's structure: a lead byte 0x81-0xFE and a trail byte 0x40-0x7E or 0x80-0xFE make one
// character; every other byte stands alone. A lead byte without a trail byte stands alone too.
bool IsGbkLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGbkTrail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// How many of the `size` units from `at` on are ASCII (below 0x80), eight bytes at a time where
// it can. A Unit is a byte or a UTF-16 unit, read without regard to alignment.
template <typename Unit>
std::size_t AsciiRun(const void* input, std::size_t at, std::size_t size) {
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    constexpr std::uint64_t kNonAscii = sizeof(Unit) == 1 ? 0x8080808080808080 : 0xFF80FF80FF80FF80;
    constexpr std::size_t kUnitsPerWord = 8 / sizeof(Unit);
    const auto* bytes = static_cast<const unsigned char*>(input);
    std::size_t end = at;
    for (std::uint64_t word = 0; end + kUnitsPerWord <= size; end += kUnitsPerWord) {
        std::memcpy(&word, bytes + sizeof(Unit) * end, 8);
        if ((word & kNonAscii) != 0) {
            break;
        }
    }
    for (Unit unit{}; end < size; ++end) {
        std::memcpy(&unit, bytes + sizeof(Unit) * end, sizeof unit);
        if (unit >= 0x80) {
            break;
        }
    }
    return end - at;
}

// Decoding 936 yields exactly one unit per character as GBK's structure cuts the bytes:
// iconv's unit for a known character, otherwise one U+FFFD (an unknown pair is passed over whole,
// a lone lead byte alone). So the count needs no conversion.
std::size_t CountGbkUnits(const unsigned char* input, std::size_t size) {
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < size) {
        if (input[at] < 0x80) {
            const std::size_t ascii = AsciiRun<unsigned char>(input, at, size);
            units += ascii;
            at += ascii;
            continue;
        }
        do {
            at += (IsGbkLead(input[at]) && at + 1 < size && IsGbkTrail(input[at + 1])) ? 2 : 1;
            ++units;
        } while (at < size && input[at] >= 0x80);
    }
    return units;
}

bool DecodeGbk(const char* input, std::size_t size, Output& output) {
    static const char16_t replacement = kReplacementCharacter;
    return RunIconv(kUtf16Name, kGbkName, input, size, output, [](const char* at, std::size_t left) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(at);
        const bool pair = IsGbkLead(bytes[0]) && left > 1 && IsGbkTrail(bytes[1]);
        return Substitution{pair ? 2u : 1u, reinterpret_cast<const char*>(&replacement), sizeof replacement};
    });
}

char16_t LoadUnit(const char* at) {
    char16_t unit;
    std::memcpy(&unit, at, sizeof unit);
    return unit;
}

// How many bytes each BMP unit takes in 936, learnt once from iconv itself, so that a size
// query needs no conversion: 2 for a GBK pair, 1 for ASCII, the euro sign and every unit that
// becomes '?' (surrogates among them).
struct GbkLengths {
    bool available = false;
    std::array<std::uint8_t, 0x10000> bytes{};
};

const GbkLengths& LearnGbkLengths() {
    static const GbkLengths lengths = [] {
        GbkLengths learnt;
        const IconvHandle converter(kGbkName, kUtf16Name);
        if (!converter.IsOpen()) {
            return learnt;
        }
        learnt.available = true;
        for (std::uint32_t unit = 0; unit < 0x10000; ++unit) {
            const auto wide = static_cast<char16_t>(unit);
            char* in = const_cast<char*>(reinterpret_cast<const char*>(&wide));
            std::size_t inLeft = sizeof wide;
            std::array<char, 8> encoded;
            char* out = encoded.data();
            std::size_t outLeft = encoded.size();
            const bool converted = iconv(converter.Get(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
            learnt.bytes[unit] = static_cast<std::uint8_t>(converted ? encoded.size() - outLeft : 1);
            iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
        }
        return learnt;
    }();
    return lengths;
}

// The first unit from `at` on that is half of a surrogate pair, or `size`; four units at a time
// where it can, as surrogates are rare.
std::size_t NextSurrogate(const char16_t* input, std::size_t at, std::size_t size) {
    for (std::uint64_t word = 0; at + 4 <= size; at += 4) {
        std::memcpy(&word, input + at, 8);
        // A lane is zero exactly where its unit lies in D800-DFFF.
        const std::uint64_t lanes = (word & 0xF800F800F800F800) ^ 0xD800D800D800D800;
        if (((lanes - 0x0001000100010001) & ~lanes & 0x8000800080008000) != 0) {
            break;
        }
    }
    while (at < size && !IsSurrogate(input[at])) {
        ++at;
    }
    return at;
}

// A character that GBK lacks becomes one '?': a surrogate pair counts as one character.
bool EncodeGbk(const char16_t* input, std::size_t units, Output& output) {
    const char* bytes = reinterpret_cast<const char*>(input);
    if (output.IsCounting()) {
        const GbkLengths& lengths = LearnGbkLengths();
        if (!lengths.available) {
            return false;
        }
        std::size_t count = 0;
        for (std::size_t at = 0; at < units; ++at) {
            // ASCII units take one byte each.
            const std::size_t ascii = AsciiRun<char16_t>(bytes, at, units);
            at += ascii;
            count += ascii;
            if (at == units) {
                break;
            }
            const char16_t unit = LoadUnit(bytes + 2 * at);
            if (IsHighSurrogate(unit) && at + 1 < units && IsLowSurrogate(LoadUnit(bytes + 2 * (at + 1)))) {
                ++at;
            }
            count += lengths.bytes[unit];
        }
        output.Advance(count);
        return true;
    }
    const auto substitute = [](const char* at, std::size_t left) {
        const bool pair = left >= 4 && IsHighSurrogate(LoadUnit(at)) && IsLowSurrogate(LoadUnit(at + 2));
        return Substitution{pair ? 4u : 2u, &kGbkSubstitute, 1};
    };
    // 936 has no character beyond the BMP, so a surrogate pair becomes its '?' here: iconv would
    // drop the tag characters U+E0000-U+E007F without a word, and write less than was counted.
    std::size_t start = 0;
    for (std::size_t at = NextSurrogate(input, 0, units); at < units; at = NextSurrogate(input, at, units)) {
        if (!IsHighSurrogate(input[at]) || at + 1 == units || !IsLowSurrogate(input[at + 1])) {
            ++at; // a lone half: iconv refuses it, and it gets its '?' there
            continue;
        }
        if (!RunIconv(kGbkName, kUtf16Name, bytes + 2 * start, 2 * (at - start), output, substitute) ||
            !output.Append(&kGbkSubstitute, 1)) {
            return false;
        }
        at += 2;
        start = at;
    }
    return RunIconv(kGbkName, kUtf16Name, bytes + 2 * start, 2 * (units - start), output, substitute);
}

// UTF-8 decoding. An ill-formed sequence gives one U+FFFD per maximal subpart (the longest
// start of a well-formed sequence, or one byte), as Unicode recommends.
bool DecodeUtf8(const unsigned char* input, std::size_t size, Output& output) {
    std::size_t at = 0;
    while (at < size) {
        // ASCII runs are the common case in answers: widen them without further checks.
        if (input[at] < 0x80) {
            const std::size_t ascii = AsciiRun<unsigned char>(input, at, size);
            const std::size_t fit = output.IsCounting() ? ascii : std::min(ascii, output.Left() / 2);
            if (!output.IsCounting()) {
                char* cursor = output.Cursor();
                for (std::size_t i = 0; i < fit; ++i) {
                    const char16_t unit = input[at + i];
                    std::memcpy(cursor + 2 * i, &unit, 2);
                }
            }
            output.Advance(2 * fit);
            at += fit;
            if (fit < ascii) {
                output.MarkOverflow();
                return false;
            }
            continue;
        }
        const unsigned char lead = input[at];
        std::size_t length = 0;
        char32_t codePoint = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) {
                secondLow = 0xA0; // no overlong forms
            } else if (lead == 0xED) {
                secondHigh = 0x9F; // no surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0) {
                secondLow = 0x90;
            } else if (lead == 0xF4) {
                secondHigh = 0x8F; // nothing beyond U+10FFFF
            }
        }
        std::size_t taken = 1;
        bool complete = length != 0;
        for (; complete && taken < length; ++taken) {
            if (at + taken >= size) {
                complete = false;
                break;
            }
            const unsigned char next = input[at + taken];
            const unsigned char low = taken == 1 ? secondLow : 0x80;
            const unsigned char high = taken == 1 ? secondHigh : 0xBF;
            if (next < low || next > high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        at += taken;
        if (!complete) {
            if (!output.Append(&kReplacementCharacter, 2)) {
                return false;
            }
        } else if (codePoint < 0x10000) {
            const auto unit = static_cast<char16_t>(codePoint);
            if (!output.Append(&unit, 2)) {
                return false;
            }
        } else {
            const char32_t offset = codePoint - 0x10000;
            const std::array<char16_t, 2> pair{static_cast<char16_t>(0xD800 + (offset >> 10)),
                                               static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
            if (!output.Append(pair.data(), 4)) {
                return false;
            }
        }
    }
    return true;
}

// UTF-8 encoding; a surrogate without its partner becomes U+FFFD.
bool EncodeUtf8(const char16_t* input, std::size_t units, Output& output) {
    const char* bytes = reinterpret_cast<const char*>(input);
    std::size_t at = 0;
    while (at < units) {
        char32_t codePoint = LoadUnit(bytes + 2 * at);
        ++at;
        if (IsHighSurrogate(static_cast<char16_t>(codePoint)) && at < units &&
            IsLowSurrogate(LoadUnit(bytes + 2 * at))) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (LoadUnit(bytes + 2 * at) - 0xDC00);
            ++at;
        } else if (IsHighSurrogate(static_cast<char16_t>(codePoint)) ||
                   IsLowSurrogate(static_cast<char16_t>(codePoint))) {
            codePoint = kReplacementCharacter;
        }
        std::array<unsigned char, 4> encoded{};
        std::size_t size = 0;
        if (codePoint < 0x80) {
            encoded[size++] = static_cast<unsigned char>(codePoint);
        } else if (codePoint < 0x800) {
            encoded[size++] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
            encoded[size++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            encoded[size++] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
            encoded[size++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
            encoded[size++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        } else {
            encoded[size++] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
            encoded[size++] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
            encoded[size++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
            encoded[size++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        }
        if (!output.Append(encoded.data(), size)) {
            return false;
        }
    }
    return true;
}

bool IsServed(std::uint32_t codePage) {
    return codePage == kSystemDefault || codePage == kGbk || codePage == kUtf8;
}

// The count the routines return: 0 for a failure, and for a count an int cannot hold.
int CountOrZero(bool done, std::size_t count) {
    return done && count <= static_cast<std::size_t>(INT_MAX) ? static_cast<int>(count) : 0;
}

} // namespace

int MultiByteToWideChar(std::uint32_t codePage, std::uint32_t flags, const char* input, int inputLength,
                        char16_t* output, int outputSize) {
    if (!IsServed(codePage) || flags != 0 || input == nullptr || inputLength == 0 || inputLength < -1 ||
        outputSize < 0 || (outputSize > 0 && output == nullptr)) {
        return 0;
    }
    const std::size_t size = inputLength == -1 ? std::strlen(input) + 1 : static_cast<std::size_t>(inputLength);
    const auto* bytes = reinterpret_cast<const unsigned char*>(input);
    const bool utf8 = codePage == kUtf8;
    if (outputSize == 0) {
        if (!utf8) {
            return CountOrZero(true, CountGbkUnits(bytes, size));
        }
        Output counter = Output::Counting();
        const bool done = DecodeUtf8(bytes, size, counter);
        return CountOrZero(done, counter.Used() / 2);
    }
    Output target(reinterpret_cast<char*>(output), static_cast<std::size_t>(outputSize) * 2);
    const bool done = utf8 ? DecodeUtf8(bytes, size, target) : DecodeGbk(input, size, target);
    return CountOrZero(done, target.Used() / 2);
}

int WideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* input, int inputLength,
                        char* output, int outputSize, const char* defaultChar, bool* usedDefault) {
    if (!IsServed(codePage) || flags != 0 || defaultChar != nullptr || usedDefault != nullptr ||
        input == nullptr || inputLength == 0 || inputLength < -1 || outputSize < 0 ||
        (outputSize > 0 && output == nullptr)) {
        return 0;
    }
    std::size_t units = 0;
    if (inputLength == -1) {
        const char* bytes = reinterpret_cast<const char*>(input);
        while (LoadUnit(bytes + 2 * units) != 0) {
            ++units;
        }
        ++units;
    } else {
        units = static_cast<std::size_t>(inputLength);
    }
    Output target = outputSize == 0 ? Output::Counting() : Output(output, static_cast<std::size_t>(outputSize));
    const bool done = codePage == kUtf8 ? EncodeUtf8(input, units, target) : EncodeGbk(input, units, target);
    return CountOrZero(done, target.Used());
}

// ASCII stays as it is in 936, and no GBK pair starts inside a leading ASCII run, so that run
// converts without iconv: most texts here are links, wholly ASCII, and short enough that
// iconv's call would dominate.
std::u16string GbkToUtf16(std::string_view gbk) {
    const std::size_t ascii = AsciiRun<unsigned char>(gbk.data(), 0, gbk.size());
    const std::size_t rest = gbk.size() - ascii;
    if (rest > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    // A GBK byte never yields more than one UTF-16 unit, so one pass into that room suffices.
    std::u16string utf16(gbk.size(), u'\0');
    std::copy(gbk.begin(), gbk.begin() + static_cast<std::ptrdiff_t>(ascii), utf16.begin());
    if (rest == 0) {
        return utf16;
    }
    const int length = static_cast<int>(rest);
    const int written = MultiByteToWideChar(kGbk, 0, gbk.data() + ascii, length, utf16.data() + ascii, length);
    utf16.resize(written > 0 ? ascii + static_cast<std::size_t>(written) : 0);
    return utf16;
}

std::string Utf16ToGbk(std::u16string_view utf16) {
    const std::size_t ascii = AsciiRun<char16_t>(utf16.data(), 0, utf16.size());
    const std::size_t rest = utf16.size() - ascii;
    if (rest > static_cast<std::size_t>(INT_MAX / 2)) {
        return {};
    }
    // Two bytes per unit is the most 936 needs, so one pass into that room suffices.
    std::string gbk(ascii + 2 * rest, '\0');
    std::transform(utf16.begin(), utf16.begin() + static_cast<std::ptrdiff_t>(ascii), gbk.begin(),
                   [](char16_t unit) { return static_cast<char>(unit); });
    if (rest == 0) {
        return gbk;
    }
    const int length = static_cast<int>(rest);
    const int written = WideCharToMultiByte(kGbk, 0, utf16.data() + ascii, length, gbk.data() + ascii, 2 * length,
                                            nullptr, nullptr);
    gbk.resize(written > 0 ? ascii + static_cast<std::size_t>(written) : 0);
    return gbk;
}

} // namespace codepage
