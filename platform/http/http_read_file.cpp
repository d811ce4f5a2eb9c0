// HttpReadFile on libcurl: one GET, HTTP/1.0, redirects followed within bounds, the body kept
// byte for byte.
#include "platform/http/http_read_file.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/redirect_chain.h"

namespace http {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

// libcurl's global state must be set up once, before any handle, and not from two threads.
bool CurlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// The address goes unencoded, so "&", "=", "%" keep their meaning; only bytes that cannot
// stand in a request line are escaped, so a CR LF can never start a header of its own.
// GBK bytes are escaped as they are: that is what a GBK client sends.
std::string EscapeUnsendableBytes(std::string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(address.size());
    for (const char ch : address) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte >= 0x7F) {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

// Only an http or https address with a host can be asked; anything else is not sent.
bool IsHttpAddress(const std::string& url) {
    const std::unique_ptr<CURLU, UrlCleanup> parts(curl_url());
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    char* rawScheme = nullptr;
    if (curl_url_get(parts.get(), CURLUPART_SCHEME, &rawScheme, 0) != CURLUE_OK) {
        return false;
    }
    const std::unique_ptr<char, CurlFree> scheme(rawScheme);
    const std::string_view name(scheme.get());
    return name == "http" || name == "https";
}

// Below this the body's buffer doubles as it fills; past it, it takes the limit at once, so a
// large body is copied only while it is small, and never sits in two large blocks at a time.
constexpr std::size_t kDoublingUpTo = std::size_t{1} << 20;

struct Download {
    CURL* curl = nullptr;
    std::vector<std::uint8_t> body;
    std::size_t bodyLimit = 0;
    RedirectChain chain;
};

// The room for `needed` bytes, never more than the limit: the announced length when the first
// bytes come (only the final answer's do), else twice the room so far, or past kDoublingUpTo
// the limit itself.
std::size_t BodyCapacity(const Download& download, std::size_t needed) {
    std::size_t wanted = download.body.capacity() * 2;
    curl_off_t announced = -1;
    if (download.body.empty() &&
        curl_easy_getinfo(download.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0) {
        wanted = static_cast<std::size_t>(announced);
    } else if (wanted > kDoublingUpTo) {
        wanted = download.bodyLimit;
    }
    return std::clamp(wanted, needed, download.bodyLimit);
}

// Runs inside libcurl, which cannot be unwound through: a refused block ends the program in
// the allocator, and anything else that would throw ends it here.
size_t AppendToBody(char* data, size_t size, size_t count, void* userdata) noexcept {
    auto& download = *static_cast<Download*>(userdata);
    std::vector<std::uint8_t>& body = download.body;
    // Taking fewer bytes than were handed over ends the transfer: past the limit nothing is kept.
    const size_t kept = std::min(size * count, download.bodyLimit - body.size());
    if (body.size() + kept > body.capacity()) {
        body.reserve(BodyCapacity(download, body.size() + kept));
    }
    body.insert(body.end(), data, data + kept);
    return kept;
}

// Runs before each request of the chain, once its connection stands: a request that would go
// back from https to http is not sent.
int BeforeEachRequest(void* userdata, char*, char*, int, int) noexcept {
    auto& download = *static_cast<Download*>(userdata);
    char* scheme = nullptr;
    curl_easy_getinfo(download.curl, CURLINFO_SCHEME, &scheme);
    return download.chain.Admit(scheme != nullptr ? scheme : "") ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

std::mutex defaultOptionsMutex;
HttpReadOptions defaultOptions; // guarded by defaultOptionsMutex

} // namespace

HttpReadOptions DefaultHttpReadOptions() {
    const std::lock_guard lock(defaultOptionsMutex);
    return defaultOptions;
}

void SetDefaultHttpReadOptions(const HttpReadOptions& options) {
    const std::lock_guard lock(defaultOptionsMutex);
    defaultOptions = options;
}

core::ByteArray HttpReadFile(const core::Text& address) { return HttpReadFile(address, DefaultHttpReadOptions()); }

core::ByteArray HttpReadFile(const core::Text& address, const HttpReadOptions& options) {
    if (address.IsEmpty() || !CurlReady()) {
        return {};
    }
    std::string_view target = address.Bytes();
    target = target.substr(0, target.find('#'));
    const std::string url = EscapeUnsendableBytes(target);
    if (!IsHttpAddress(url)) {
        return {};
    }

    // A fresh handle per call: nothing is cached, no cookie is kept, no connection is reused,
    // so every answer comes from the service itself.
    const std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
    if (!handle) {
        return {};
    }
    CURL* const curl = handle.get();
    Download download;
    download.curl = curl;
    download.bodyLimit = options.bodyLimit;
    // 0 means "no limit" to libcurl, so a time-out is at least the smallest unit it takes.
    const long connectMs = static_cast<long>(std::max<std::int64_t>(1, options.connectTimeout.count()));
    const long stallSeconds = static_cast<long>(std::max<std::int64_t>(1, options.stallTimeout.count()));
    const long totalMs = static_cast<long>(std::max<std::int64_t>(1, options.totalTimeout.count()));

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    // Accept: */* is libcurl's own default header; nothing else is added.
    // No proxy option: libcurl takes http_proxy, https_proxy, all_proxy and no_proxy from the
    // environment, as the user's other tools do.
    // A redirect is the same GET with the same headers: no Referer, no cookie engine. libcurl
    // never hands over a 3xx body it follows; a refused hop or the redirect after the last one
    // ends the request before any body byte, so it gives nothing, not that 3xx's body.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kMostRedirects));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &BeforeEachRequest);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &download);
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    // libcurl counts this from the first request of a chain, not afresh at each redirect.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);

    // Whatever the outcome, the bytes that arrived are the result: a broken transfer gives
    // the part that came, a failure before the body gives none.
    curl_easy_perform(curl);

    if (download.body.empty()) {
        return {};
    }
    return core::ByteArray(std::move(download.body));
}

} // namespace http
