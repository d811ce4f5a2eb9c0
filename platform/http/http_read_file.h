// The one HTTP GET: fetches an address and gives the body's bytes as they arrived.
#pragma once

#include <chrono>

#include "core/text.h"

namespace http {

/// How long a request may wait before it gives up; the defaults suit the real service.
struct HttpReadOptions {
    /// Longest wait for the connection to be made.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(30);
    /// Longest time the transfer may go without a byte (less than 1 byte/s) before it ends.
    std::chrono::seconds stallTimeout = std::chrono::seconds(30);
};

/// One synchronous HTTP/1.0 GET of `address` (GBK text, "http://" or "https://").
/// Gives the body exactly as received whatever the status, the bytes that came when the
/// transfer broke off, and a missing array when no body byte arrived. A missing, empty or
/// malformed address sends nothing and gives a missing array. The target ends before the first
/// "#"; control bytes, spaces and bytes 0x80 and above are percent-encoded, nothing else is.
core::ByteArray HttpReadFile(const core::Text& address);
core::ByteArray HttpReadFile(const core::Text& address, const HttpReadOptions& options);

} // namespace http
