// HttpReadFile on libcurl: one GET, HTTP/1.0, the body kept byte for byte.
#include "http_read_file.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime_error.h"

namespace http {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// libcurl and the libraries it needs (TLS, Kerberos, LDAP, ...) cost megabytes of memory and
// milliseconds to load, and the window needs none of them to show: libcurl is loaded with the
// first request instead of with the program. Its ABI has kept this name since 2006.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct Curl {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_free) free;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<Curl> LoadCurl() {
    // Kept for the rest of the process, as a library the program was linked with would be.
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    Curl curl{};
    const bool found = Resolve(library, "curl_global_init", curl.global_init) &&
                       Resolve(library, "curl_easy_init", curl.easy_init) &&
                       Resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                       Resolve(library, "curl_easy_perform", curl.easy_perform) &&
                       Resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                       Resolve(library, "curl_url", curl.url) && Resolve(library, "curl_url_set", curl.url_set) &&
                       Resolve(library, "curl_url_get", curl.url_get) &&
                       Resolve(library, "curl_url_cleanup", curl.url_cleanup) &&
                       Resolve(library, "curl_free", curl.free);
    // libcurl's global state must be set up once, before any handle, and not from two threads.
    if (!found || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return std::nullopt;
    }
    return curl;
}

// libcurl, ready for handles; none when it cannot be loaded or set up, and then no request
// is made, as when the network fails.
const Curl* LoadedCurl() {
    static const std::optional<Curl> curl = LoadCurl();
    return curl ? &*curl : nullptr;
}

struct EasyCleanup {
    const Curl* curl;
    void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};
struct UrlCleanup {
    const Curl* curl;
    void operator()(CURLU* url) const { curl->url_cleanup(url); }
};
struct CurlFree {
    const Curl* curl;
    void operator()(char* text) const { curl->free(text); }
};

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
bool IsHttpAddress(const Curl& curl, const std::string& url) {
    const std::unique_ptr<CURLU, UrlCleanup> parts(curl.url(), UrlCleanup{&curl});
    if (!parts || curl.url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    char* rawScheme = nullptr;
    if (curl.url_get(parts.get(), CURLUPART_SCHEME, &rawScheme, 0) != CURLUE_OK) {
        return false;
    }
    const std::unique_ptr<char, CurlFree> scheme(rawScheme, CurlFree{&curl});
    const std::string_view name(scheme.get());
    return name == "http" || name == "https";
}

size_t AppendToBody(char* data, size_t size, size_t count, void* userdata) {
    auto& body = *static_cast<std::vector<std::uint8_t>*>(userdata);
    const size_t length = size * count;
    try {
        body.insert(body.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        core::RaiseRuntimeError(0, "分配 " + std::to_string(body.size() + length) + " 字节内存失败!");
    }
    return length;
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
    if (address.IsEmpty()) {
        return {};
    }
    const Curl* const library = LoadedCurl();
    if (library == nullptr) {
        return {};
    }
    std::string_view target = address.Bytes();
    target = target.substr(0, target.find('#'));
    const std::string url = EscapeUnsendableBytes(target);
    if (!IsHttpAddress(*library, url)) {
        return {};
    }

    // A fresh handle per call: nothing is cached, no cookie is kept, no connection is reused,
    // so every answer comes from the service itself.
    const std::unique_ptr<CURL, EasyCleanup> handle(library->easy_init(), EasyCleanup{library});
    if (!handle) {
        return {};
    }
    CURL* const curl = handle.get();
    std::vector<std::uint8_t> body;
    // 0 means "no limit" to libcurl, so a time-out is at least the smallest unit it takes.
    const long connectMs = static_cast<long>(std::max<std::int64_t>(1, options.connectTimeout.count()));
    const long stallSeconds = static_cast<long>(std::max<std::int64_t>(1, options.stallTimeout.count()));
    const long totalMs = static_cast<long>(std::max<std::int64_t>(1, options.totalTimeout.count()));

    library->easy_setopt(curl, CURLOPT_URL, url.c_str());
    library->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    library->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    library->easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    library->easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    // Accept: */* is libcurl's own default header; nothing else is added.
    library->easy_setopt(curl, CURLOPT_PROXY, "");  // http_proxy and friends in the environment are not used
    library->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    library->easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    library->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    library->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    library->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    library->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    library->easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    library->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToBody);
    library->easy_setopt(curl, CURLOPT_WRITEDATA, &body);

    // Whatever the outcome, the bytes that arrived are the result: a broken transfer gives
    // the part that came, a failure before the body gives none.
    library->easy_perform(curl);

    if (body.empty()) {
        return {};
    }
    return core::ByteArray(std::move(body));
}

} // namespace http
