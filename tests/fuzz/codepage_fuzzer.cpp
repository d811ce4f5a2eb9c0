// Fuzzes MultiByteToWideChar and WideCharToMultiByte with arbitrary input, code pages, lengths
// and room. Each output buffer is allocated at exactly its room and filled twice, with two
// patterns, to tell written from untouched: nothing is written beyond the room; the size query's
// count is what the conversion writes; with too little room the conversion gives 0 after writing
// the whole characters that fit; valid UTF-8 and UTF-16 survive the round trip through each other;
// GbkToUtf16 and Utf16ToGbk give exactly what the routines give in 936.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/codepage.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::uint32_t kUtf8 = codepage::kUtf8;

std::uint32_t PickCodePage(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return codepage::kSystemDefault;
    case 1:
        return codepage::kGbk;
    case 2:
        return kUtf8;
    default:
        return data.ConsumeIntegral<std::uint32_t>();
    }
}

bool IsServed(std::uint32_t codePage) {
    return codePage == codepage::kSystemDefault || codePage == codepage::kGbk || codePage == kUtf8;
}

bool IsGbk(std::uint32_t codePage) { return codePage == codepage::kSystemDefault || codePage == codepage::kGbk; }

// Room for the conversion, mostly around the count that the query gave.
int PickRoom(FuzzedDataProvider& data, int needed) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return needed;
    case 1:
        return needed > 0 ? needed - 1 : 0;
    case 2:
        return needed - data.ConsumeIntegralInRange(0, needed);
    default:
        return data.ConsumeIntegralInRange(0, needed + 8);
    }
}

// How many output elements a character takes, read from its first element in `full`.
std::size_t CharacterLength(const std::u16string& full, std::size_t at, std::uint32_t) {
    const bool pair = at + 1 < full.size() && full[at] >= 0xD800 && full[at] <= 0xDBFF && full[at + 1] >= 0xDC00 &&
                      full[at + 1] <= 0xDFFF;
    return pair ? 2 : 1;
}

std::size_t CharacterLength(const std::string& full, std::size_t at, std::uint32_t codePage) {
    const auto lead = static_cast<unsigned char>(full[at]);
    if (codePage == kUtf8) {
        return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    return lead >= 0x81 && lead <= 0xFE ? 2 : 1; // 0x80 is the euro sign, one byte
}

// Converts into exactly `room` elements, twice, over two fill patterns, and checks the counts
// and what was written against `full`, the conversion with all the room it needs.
template <typename Element, typename Convert>
void CheckConversion(Convert convert, int needed, const std::basic_string<Element>& full, int room,
                     std::uint32_t codePage) {
    std::vector<Element> first(static_cast<std::size_t>(room), static_cast<Element>(0x5A5A));
    std::vector<Element> second(static_cast<std::size_t>(room), static_cast<Element>(0xA5A5));
    const int count = convert(first.data(), room);
    FUZZ_CHECK(convert(second.data(), room) == count);
    if (room == 0) {
        FUZZ_CHECK(count == needed); // a size query again
        return;
    }
    std::size_t written = 0;
    while (written < first.size() && first[written] == second[written]) {
        ++written;
    }
    for (std::size_t at = written; at < first.size(); ++at) {
        FUZZ_CHECK(first[at] != second[at]); // untouched after the first untouched element
    }
    if (needed == 0) {
        FUZZ_CHECK(count == 0 && written == 0);
        return;
    }
    FUZZ_CHECK(std::basic_string<Element>(first.data(), written) == full.substr(0, written));
    if (room >= needed) {
        FUZZ_CHECK(count == needed);
        FUZZ_CHECK(written == static_cast<std::size_t>(needed));
        return;
    }
    // Too little room: 0, after the whole characters that fit and nothing more.
    FUZZ_CHECK(count == 0);
    FUZZ_CHECK(written + CharacterLength(full, written, codePage) > static_cast<std::size_t>(room));
    std::size_t boundary = 0;
    while (boundary < written) {
        boundary += CharacterLength(full, boundary, codePage);
    }
    FUZZ_CHECK(boundary == written);
}

bool IsValidUtf16(const std::u16string& units) {
    for (std::size_t at = 0; at < units.size(); ++at) {
        if (units[at] >= 0xD800 && units[at] <= 0xDBFF) {
            if (at + 1 == units.size() || units[at + 1] < 0xDC00 || units[at + 1] > 0xDFFF) {
                return false;
            }
            ++at;
        } else if (units[at] >= 0xDC00 && units[at] <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

void FuzzDecode(FuzzedDataProvider& data, std::uint32_t codePage, bool terminated, std::string input) {
    if (terminated) {
        input.push_back('\0');
    }
    // Exactly the input's length: the routine must read nothing beyond it.
    const std::vector<char> bytes(input.begin(), input.end());
    const int length = terminated ? -1 : static_cast<int>(bytes.size());
    auto convert = [&](char16_t* output, int room) {
        return codepage::MultiByteToWideChar(codePage, 0, bytes.data(), length, output, room);
    };
    const int needed = convert(nullptr, 0);
    FUZZ_CHECK(needed == 0 || IsServed(codePage));
    FUZZ_CHECK(needed > 0 || !IsServed(codePage) || bytes.empty());
    std::u16string full(static_cast<std::size_t>(needed), u'\0');
    if (needed > 0) {
        FUZZ_CHECK(convert(full.data(), needed) == needed);
    }
    CheckConversion<char16_t>(convert, needed, full, PickRoom(data, needed), codePage);

    const std::size_t read = terminated ? std::strlen(bytes.data()) + 1 : bytes.size();
    if (IsGbk(codePage)) {
        FUZZ_CHECK(codepage::GbkToUtf16(std::string_view(bytes.data(), read)) == full);
    }

    // A UTF-8 decoding without substitutes came from valid UTF-8, which comes back unchanged.
    if (codePage == kUtf8 && needed > 0 && full.find(u'\xFFFD') == std::u16string::npos) {
        std::string back(read, '\0');
        const int count = codepage::WideCharToMultiByte(kUtf8, 0, full.data(), needed, back.data(),
                                                        static_cast<int>(read), nullptr, nullptr);
        FUZZ_CHECK(count == static_cast<int>(read) && back == std::string(bytes.data(), read));
    }
}

void FuzzEncode(FuzzedDataProvider& data, std::uint32_t codePage, bool terminated, const std::string& input) {
    std::u16string units(input.size() / 2, u'\0');
    if (!units.empty()) {
        std::memcpy(units.data(), input.data(), units.size() * 2);
    }
    if (terminated) {
        units.push_back(u'\0');
    }
    const std::vector<char16_t> wide(units.begin(), units.end());
    const int length = terminated ? -1 : static_cast<int>(wide.size());
    auto convert = [&](char* output, int room) {
        return codepage::WideCharToMultiByte(codePage, 0, wide.data(), length, output, room, nullptr, nullptr);
    };
    const int needed = convert(nullptr, 0);
    FUZZ_CHECK(needed == 0 || IsServed(codePage));
    FUZZ_CHECK(needed > 0 || !IsServed(codePage) || wide.empty());
    std::string full(static_cast<std::size_t>(needed), '\0');
    if (needed > 0) {
        FUZZ_CHECK(convert(full.data(), needed) == needed);
    }
    CheckConversion<char>(convert, needed, full, PickRoom(data, needed), codePage);

    const std::u16string read = terminated ? units.substr(0, units.find(u'\0') + 1) : units;
    if (IsGbk(codePage)) {
        FUZZ_CHECK(codepage::Utf16ToGbk(read) == full);
    }

    // Valid UTF-16 comes back unchanged from UTF-8.
    if (codePage == kUtf8 && needed > 0 && IsValidUtf16(read)) {
        std::u16string back(read.size(), u'\0');
        const int count = codepage::MultiByteToWideChar(kUtf8, 0, full.data(), needed, back.data(),
                                                        static_cast<int>(back.size()));
        FUZZ_CHECK(count == static_cast<int>(read.size()) && back == read);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const bool decode = data.ConsumeBool();
    const bool terminated = data.ConsumeBool();
    const std::uint32_t codePage = PickCodePage(data);
    const std::string input = data.ConsumeBytesAsString(data.ConsumeIntegralInRange<std::size_t>(0, size));
    if (decode) {
        FuzzDecode(data, codePage, terminated, input);
    } else {
        FuzzEncode(data, codePage, terminated, input);
    }
    return 0;
}
