// The link service's base address: the build's default, or the environment's at start.
#include "app/link_service.h"

#include <cstdlib>
#include <string_view>

#include "text/code_page_conversion.h"

#ifndef LINK_SERVICE_DEFAULT_BASE_ADDRESS
#error "LINK_SERVICE_DEFAULT_BASE_ADDRESS must be defined by the build"
#endif

namespace app {
namespace {

// The environment is UTF-8 here; the system works in GBK. Appending "/sharelinks" to an address
// that ends in "/" would ask for "//sharelinks", so trailing slashes go.
core::Text SettingFrom(std::string_view utf8) {
    while (!utf8.empty() && utf8.back() == '/') {
        utf8.remove_suffix(1);
    }
    return text::Utf8ToGbk(core::Text(utf8));
}

} // namespace

core::Text LinkServiceBaseAddressFrom(const char* environmentValue) {
    if (environmentValue != nullptr && *environmentValue != '\0') {
        return SettingFrom(environmentValue);
    }
    return SettingFrom(LINK_SERVICE_DEFAULT_BASE_ADDRESS);
}

// The program never changes its own environment, so reading it on each use reads the value
// it started with.
core::Text LinkServiceBaseAddress() {
    return LinkServiceBaseAddressFrom(std::getenv("LINK_SERVICE_BASE_ADDRESS"));
}

} // namespace app
