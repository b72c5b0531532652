#pragma once
// What the script editor and debugger read beyond the driver: the token
// kinds the editor colours by, the built-in table its call tips come from,
// the debugger's listings of code, stack, registers and templates, the
// variable slots, and STRIP for the extracted-text view.

#include "script/compiler/tokens.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/builtins/debug_views.h"
#include "script/runtime/builtins/variable_slots.h"
#include "script/runtime/html/strip.h"
#include "script/script_system.h"
