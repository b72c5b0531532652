#pragma once
// The order of the debugger's variable view, shared with whoever maps a
// line of it back to its variable (the editor's value dialog).

#include <cstdint>
#include <vector>

#include "script/runtime/builtins/debug_views.h"

namespace mirabo::script {

// The global slot each line of DebugViews::variableView() shows, in the
// same order: the main program's named variables from the highest slot
// down. An array takes several slots but one line.
std::vector<std::int32_t> variableSlots(const DebugSymbols* symbols);

}  // namespace mirabo::script
