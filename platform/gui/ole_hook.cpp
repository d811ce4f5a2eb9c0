// OLE on the GUI thread. Nothing in the runtime itself uses COM: the count only matters to
// the COM layer, which nests each object's own initialisation inside this one.
#include "gui/runtime_state.h"

namespace gui::detail {

void InitializeOleForGuiThread() {}

void UninitializeOleForGuiThread() {}

} // namespace gui::detail
