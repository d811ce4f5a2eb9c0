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

/// The most redirects one request follows. A service that moved sends one or two; a longer
/// chain, or a loop, ends the request with nothing.
inline constexpr int kMostRedirects = 5;

/// How long a request may wait and how much it keeps; the defaults suit the real service.
/// They hold over a whole chain of redirects: the total counts from its first request, the
/// connect and stall bounds hold for each of its connections and silences.
struct HttpReadOptions {
    /// Longest wait for a connection to be made.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(30);
    /// Longest time the transfer may go without a byte (less than 1 byte/s) before it ends.
    std::chrono::seconds stallTimeout = std::chrono::seconds(30);
    /// Longest time the whole request may take, redirects included. A service that drips its
    /// answer too fast to stall but too slow to end would hold the caller without end; it is
    /// cut off here, and the bytes that came are the body.
    std::chrono::milliseconds totalTimeout = std::chrono::seconds(120);
    /// Reading stops once the body has this many bytes; they are the body, as when the
    /// transfer breaks off. Only the final answer's body is kept, never a redirect's.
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
/// A 3xx answer with a Location is followed with the same GET, up to kMostRedirects times, to
/// http or https only and never from https back to http; the body is the final answer's. A
/// chain that is longer, loops or breaks one of these rules gives a missing array. A 3xx
/// answer without a Location is an answer like any other.
/// The proxy is libcurl's choice from the environment: http_proxy (lower case only) for http,
/// https_proxy or HTTPS_PROXY for https, else all_proxy or ALL_PROXY; no_proxy or NO_PROXY
/// names the hosts reached directly. With none set, the request goes straight to the host.
core::ByteArray HttpReadFile(const core::Text& address);
/// The same with the given options instead of the process's default ones.
core::ByteArray HttpReadFile(const core::Text& address, const HttpReadOptions& options);

} // namespace http
