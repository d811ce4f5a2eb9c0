// The extract command: a press of "提取" asks the link service and lists the direct links.
#include "app/link_window.h"

namespace app {

void OnExtractClicked() {}

} // namespace app
