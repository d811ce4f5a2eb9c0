// The one setting of the program: where the link service is.
#pragma once

#include "platform/core/text.h"

namespace app {

/// The link service's base address as GBK text: "http://" and the host (with ":port" when it is
/// not 80), no path, no trailing slash. Taken from LINK_SERVICE_BASE_ADDRESS in the program's
/// environment when that is set and not empty, else the default the program was built with.
core::Text LinkServiceBaseAddress();

/// The setting for a given environment value (nullptr when the variable is not set).
core::Text LinkServiceBaseAddressFrom(const char* environmentValue);

} // namespace app
