// Fuzzes DecodeToWide, EncodeFromWide and Utf8ToGbk on arbitrary bytes and code pages. Whatever
// the input, each result is sized by the system's default code page (an array of 2n bytes, a text
// of at most 2m), except that no input decodes short: an array takes the decoding's own count
// when that is larger. Each holds what the conversion routines give when it fits, and no input
// is read past its end (arrays are allocated at exactly their length).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/codepage.h"
#include "tests/fuzz/fuzz_check.h"
#include "text/code_page_conversion.h"

namespace {

constexpr std::uint32_t kDefault = codepage::kSystemDefault;
constexpr std::uint32_t kGbk = codepage::kGbk;
constexpr std::uint32_t kUtf8 = codepage::kUtf8;

// Not given, one of the served code pages, or any other number.
text::OptionalCodePage PickCodePage(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return std::nullopt;
    case 1:
        return kDefault;
    case 2:
        return kGbk;
    case 3:
        return kUtf8;
    default:
        return data.ConsumeIntegral<std::uint32_t>();
    }
}

bool IsServed(std::uint32_t codePage) { return codePage == kDefault || codePage == kGbk || codePage == kUtf8; }

// Well-formed UTF-8 by the Unicode table of valid byte sequences.
bool IsValidUtf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3, low = 0xA0;
        } else if (lead == 0xED) {
            length = 3, high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4, low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4, high = 0x8F;
        } else {
            return false;
        }
        if (bytes.size() - at < length) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

// The routines' own conversions with all the room they ask for: the units of a zero-terminated
// text, and the bytes of zero-terminated units, terminators included.
std::u16string DecodeAll(std::uint32_t codePage, const char* zeroTerminated) {
    const int needed = codepage::MultiByteToWideChar(codePage, 0, zeroTerminated, -1, nullptr, 0);
    std::u16string units(static_cast<std::size_t>(needed), u'\0');
    if (needed > 0) {
        FUZZ_CHECK(codepage::MultiByteToWideChar(codePage, 0, zeroTerminated, -1, units.data(), needed) == needed);
    }
    return units;
}

std::string EncodeAll(std::uint32_t codePage, const char16_t* zeroTerminated) {
    const int needed = codepage::WideCharToMultiByte(codePage, 0, zeroTerminated, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (needed > 0) {
        FUZZ_CHECK(codepage::WideCharToMultiByte(codePage, 0, zeroTerminated, -1, bytes.data(), needed, nullptr,
                                                 nullptr) == needed);
    }
    return bytes;
}

std::u16string UnitsOf(const core::ByteArray& array) {
    std::u16string units(array.Size() / 2, u'\0');
    if (!units.empty()) {
        std::memcpy(units.data(), array.Data(), units.size() * 2);
    }
    return units;
}

void FuzzDecode(const core::Text& text, bool missing, text::OptionalCodePage codePage) {
    const core::ByteArray array = text::DecodeToWide(text, codePage);
    if (missing) {
        FUZZ_CHECK(array.IsMissing());
        return;
    }
    const auto n = static_cast<std::size_t>(codepage::MultiByteToWideChar(kDefault, 0, text.CStr(), -1, nullptr, 0));
    FUZZ_CHECK(n >= 1);
    FUZZ_CHECK(!array.IsMissing());
    FUZZ_CHECK(array.Size() % 2 == 0);

    const std::u16string units = UnitsOf(array);
    const std::uint32_t from = codePage.value_or(kUtf8);
    if (!IsServed(from)) {
        FUZZ_CHECK(units == std::u16string(n, u'\0'));
        return;
    }
    const std::u16string decoded = DecodeAll(from, text.CStr());
    if (from != kUtf8 || IsValidUtf8(text.Bytes())) {
        FUZZ_CHECK(decoded.size() <= n); // these always fit the default count: no second pass
    }
    // No input decodes short: every unit the decoding writes fits, its zero unit included, and
    // the array is the default count's length unless the decoding needs more.
    FUZZ_CHECK(units.size() == std::max(n, decoded.size()));
    FUZZ_CHECK(units.compare(0, decoded.size(), decoded) == 0);
    FUZZ_CHECK(units.find_first_not_of(u'\0', decoded.size()) == std::u16string::npos);
}

// The units EncodeFromWide reads: up to the first zero unit, or all whole units, and a zero unit.
std::u16string TerminatedUnits(std::string_view arrayBytes) {
    std::u16string units(arrayBytes.size() / 2, u'\0');
    if (!units.empty()) {
        std::memcpy(units.data(), arrayBytes.data(), units.size() * 2);
    }
    units.resize(std::min(units.find(u'\0'), units.size()));
    units.push_back(u'\0');
    return units;
}

void FuzzEncode(const std::string& arrayBytes, bool missing, text::OptionalCodePage codePage) {
    // Exactly as long as the bytes, odd lengths included: a read past them is a heap overflow.
    const core::ByteArray array = missing ? core::ByteArray() : core::ByteArray(arrayBytes.data(), arrayBytes.size());
    const core::Text result = text::EncodeFromWide(array, codePage);
    if (missing) {
        FUZZ_CHECK(result.IsMissing());
        return;
    }
    const std::u16string units = TerminatedUnits(arrayBytes);
    const int m = codepage::WideCharToMultiByte(kDefault, 0, units.data(), -1, nullptr, 0, nullptr, nullptr);
    FUZZ_CHECK(m >= 1);
    FUZZ_CHECK(!result.IsMissing());
    const auto room = 2 * static_cast<std::size_t>(m);
    FUZZ_CHECK(result.Bytes().size() <= room);

    const std::uint32_t to = codePage.value_or(kDefault);
    if (!IsServed(to)) {
        FUZZ_CHECK(result.Bytes() == std::string(room, ' '));
        return;
    }
    std::string encoded = EncodeAll(to, units.data());
    encoded.pop_back(); // the zero byte
    if (encoded.size() < room) {
        FUZZ_CHECK(result.Bytes() == encoded);
        return;
    }
    // UTF-8 can need more than twice the default count: the whole characters that fit, then the
    // buffer's spaces.
    FUZZ_CHECK(to == kUtf8);
    std::size_t fits = 0;
    while (true) {
        const auto lead = static_cast<unsigned char>(encoded[fits]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (fits + length > room) {
            break;
        }
        fits += length;
    }
    FUZZ_CHECK(result.Bytes() == encoded.substr(0, fits) + std::string(room - fits, ' '));
}

void FuzzUtf8ToGbk(const core::Text& text, bool missing) {
    const core::Text result = text::Utf8ToGbk(text);
    if (missing) {
        FUZZ_CHECK(result.IsMissing());
        return;
    }
    FUZZ_CHECK(!result.IsMissing());
    // Every decoded unit, as GBK: nothing of the input is cut off, whatever it holds, and the
    // encoding always fits its doubled buffer.
    const std::u16string decoded = DecodeAll(kUtf8, text.CStr());
    std::string expected = EncodeAll(kGbk, decoded.data());
    expected.pop_back();
    FUZZ_CHECK(result.Bytes() == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int operation = data.ConsumeIntegralInRange(0, 2);
    const bool missing = data.ConsumeIntegralInRange(0, 15) == 0;
    const text::OptionalCodePage codePage = PickCodePage(data);
    const std::string input = data.ConsumeRemainingBytesAsString();
    const core::Text text = missing ? core::Text() : core::Text(input);
    switch (operation) {
    case 0:
        FuzzDecode(text, missing, codePage);
        break;
    case 1:
        FuzzEncode(input, missing, codePage);
        break;
    default:
        FuzzUtf8ToGbk(text, missing);
        break;
    }
    return 0;
}
