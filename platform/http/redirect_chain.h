// The one redirect rule libcurl has no option for: once a chain of redirects has reached https,
// none of its later requests goes over plain http, where anyone on the way reads and rewrites it.
#pragma once

#include <string_view>

#include "platform/core/text.h"

namespace http {

/// The requests of one chain of redirects, one at a time, by their scheme.
class RedirectChain {
public:
    /// Takes the scheme of the chain's next request as libcurl names it ("HTTP", "HTTPS", in
    /// any case); false when that request must not be sent: anything but https after https.
    bool Admit(std::string_view scheme) {
        const bool secure = core::EqualIgnoringAsciiCase(scheme, "https");
        if (reachedHttps_ && !secure) {
            return false;
        }
        reachedHttps_ = reachedHttps_ || secure;
        return true;
    }

private:
    bool reachedHttps_ = false;
};

} // namespace http
