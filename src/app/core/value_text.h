#pragma once
// What the debugger's value dialog shows for one stack slot.

#include <string>

#include "script/script_system.h"

namespace mirabo::app {

// A string: four lines joined by CR LF — the value, its standard Base64
// form, the filled Base64 form (common/base64.h) and that form decoded.
// Any other value: its number in decimal.
std::string valueDialogText(const script::TValue& value);

}  // namespace mirabo::app
