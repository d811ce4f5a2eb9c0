// UTF-8 -> UTF-16 -> GBK through the system's two code-page routines, called by name. Both
// results are sized by a query in the system's default code page, whatever the target; a
// decoding that needs more units than that count gets its own.
#include "text/code_page_conversion.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/routines/system_routines.h"

namespace text {
namespace {

routines::DllCommand<decltype(codepage::MultiByteToWideChar)> multiByteToWideChar{"kernel32.dll",
                                                                                 "MultiByteToWideChar"};
routines::DllCommand<decltype(codepage::WideCharToMultiByte)> wideCharToMultiByte{"kernel32.dll",
                                                                                 "WideCharToMultiByte"};

// The index of the first zero unit among `units` units, or `units` when there is none.
std::size_t FirstZeroUnit(const std::uint8_t* bytes, std::size_t units) {
    std::size_t at = 0;
    // Four units at a time: a word holds a zero unit when one of its 16-bit lanes is zero.
    for (std::uint64_t word = 0; at + 4 <= units; at += 4) {
        std::memcpy(&word, bytes + 2 * at, 8);
        if (((word - 0x0001000100010001) & ~word & 0x8000800080008000) != 0) {
            break;
        }
    }
    while (at < units && (bytes[2 * at] | bytes[2 * at + 1]) != 0) {
        ++at;
    }
    return at;
}

} // namespace

core::ByteArray DecodeToWide(const core::Text& text, OptionalCodePage codePage) {
    const std::uint32_t decodeFrom = codePage.value_or(codepage::kUtf8);
    const char* input = text.IsMissing() ? nullptr : text.CStr();
    const int n = multiByteToWideChar(codepage::kSystemDefault, 0u, input, -1, nullptr, 0);
    core::ByteArray buffer = core::BlankBytes(static_cast<std::int64_t>(n) * 2);
    if (buffer.IsMissing()) {
        return buffer;
    }
    if (multiByteToWideChar(decodeFrom, 0u, input, -1, reinterpret_cast<char16_t*>(buffer.Data()), n) == 0) {
        // Invalid bytes can decode to more units than the default code page counts (a lone
        // surrogate: three substitutes for two GBK pairs). Cutting there would lose the answer's
        // tail, so the array takes the decoding's own count. Text that fits keeps the default
        // count's length, and pays for no second pass.
        const int needed = multiByteToWideChar(decodeFrom, 0u, input, -1, nullptr, 0);
        if (needed > n) {
            buffer = core::BlankBytes(static_cast<std::int64_t>(needed) * 2);
            multiByteToWideChar(decodeFrom, 0u, input, -1, reinterpret_cast<char16_t*>(buffer.Data()), needed);
        }
    }
    return buffer;
}

core::Text EncodeFromWide(const core::ByteArray& wide, OptionalCodePage codePage) {
    if (wide.IsMissing()) {
        return {};
    }
    const std::uint32_t encodeTo = codePage.value_or(codepage::kSystemDefault);

    // The routines read up to a zero unit, so it must lie within what they are handed: an array
    // without one is read as if one followed its last unit.
    const std::size_t units = wide.Size() / 2;
    const std::uint8_t* bytes = wide.Data();
    const std::size_t zero = FirstZeroUnit(bytes, units);
    std::vector<char16_t> terminated;
    const char16_t* input = reinterpret_cast<const char16_t*>(bytes);
    if (zero == units) {
        terminated.assign(units + 1, u'\0');
        if (units > 0) {
            std::memcpy(terminated.data(), bytes, units * 2);
        }
        input = terminated.data();
    }
    // The units up to and including the zero unit, as input length -1 would take them; the
    // length is known here, so the routines need not look for the zero again.
    if (zero + 1 > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    const int length = static_cast<int>(zero + 1);

    const int m = wideCharToMultiByte(codepage::kSystemDefault, 0u, input, length, nullptr, 0, nullptr, nullptr);
    if (m <= 0) {
        return {};
    }
    // The counted bytes are all the room that an encoding into the default code page (GBK, as
    // Utf8ToGbk asks) takes, so it is first made there, in the text's own storage: no copy, and
    // no touch of a second half that it would never fill. Success ends with the zero byte, and
    // nothing after that is read, so the result is the same as in the doubled room below.
    std::string exact(static_cast<std::size_t>(m), '\0');
    if (wideCharToMultiByte(encodeTo, 0u, input, length, exact.data(), m, nullptr, nullptr) > 0) {
        return core::Text(std::move(exact)); // up to the first zero byte
    }
    // Twice the counted bytes, as spaces; the encoding never reaches the buffer's own zero byte,
    // and a target that writes nothing leaves the spaces.
    exact = std::string();
    const std::int64_t room = std::min<std::int64_t>(static_cast<std::int64_t>(m) * 2, INT_MAX);
    std::string buffer(static_cast<std::size_t>(room), ' ');
    wideCharToMultiByte(encodeTo, 0u, input, length, buffer.data(), static_cast<int>(room), nullptr, nullptr);
    return core::Text(std::move(buffer)); // up to the first zero byte; the buffer becomes the text
}

core::Text Utf8ToGbk(const core::Text& text) {
    return EncodeFromWide(DecodeToWide(text), codepage::kGbk);
}

core::Text Utf8ToGbk(core::Text&& text) {
    const core::ByteArray wide = DecodeToWide(text);
    text = core::Text();
    return EncodeFromWide(wide, codepage::kGbk);
}

} // namespace text
