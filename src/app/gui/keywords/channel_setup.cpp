// The Setup action: which channels of the current script to fetch.

#include "app/gui/main/window_parts.h"

namespace mirabo::gui {

void openChannelSetup(WindowParts& /*parts*/) {}

}  // namespace mirabo::gui
