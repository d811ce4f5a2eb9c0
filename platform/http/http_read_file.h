// The one HTTP GET: fetches an address and gives the body's bytes as they arrived.
#pragma once

#include <chrono>
#include <cstddef>

#include "platform/core/text.h"

namespace http {

/// The most body bytes a request keeps, 128 MiB. A broken or hostile service could otherwise
/// send until memory runs out; a million links take about 17 MB, and a press over a body of
/// this size stays well under 1 GiB resident.
inline constexpr std::size_t kBodyLimit = std::size_t{128} * 1024 * 1024;

/// How long a request may wait and how much it keeps; the defaults suit the real service.
struct HttpReadOptions {
    /// Longest wait for the connection to be made.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(30);
    /// Longest time the transfer may go without a byte (less than 1 byte/s) before it ends.
    std::chrono::seconds stallTimeout = std::chrono::seconds(30);
    /// Longest time the whole request may take. A service that drips its answer too fast to
    /// stall but too slow to end would hold the caller without end; it is cut off here, and
    /// the bytes that came are the body.
    std::chrono::milliseconds totalTimeout = std::chrono::seconds(120);
    /// Reading stops once the body has this many bytes; they are the body, as when the
    /// transfer breaks off.
    std::size_t bodyLimit = kBodyLimit;
};

/// The options HttpReadFile(address) uses: HttpReadOptions{} until set otherwise.
HttpReadOptions DefaultHttpReadOptions();
/// Sets them for the whole process (tests use short ones).
void SetDefaultHttpReadOptions(const HttpReadOptions& options);

/// One synchronous HTTP/1.0 GET of `address` (GBK text, "http://" or "https://").
/// Gives the body exactly as received whatever the status, the bytes that came when the
/// transfer broke off or reached the body limit, and a missing array when no body byte arrived.
/// A missing, empty or malformed address sends nothing and gives a missing array. The target
/// ends before the first "#"; control bytes, spaces and bytes 0x80 and above are
/// percent-encoded, nothing else is.
core::ByteArray HttpReadFile(const core::Text& address);
/// The same with the given options instead of the process's default ones.
core::ByteArray HttpReadFile(const core::Text& address, const HttpReadOptions& options);

} // namespace http
