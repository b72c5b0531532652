#pragma once
// The script system as the application sees it: the one header that the
// engine, the desktop program and mirabo-cli include to compile, run, step
// and inspect scripts. All texts are CP932.
//
//   TScript       the driver: the library's scripts, compiling, running,
//                 stepping and tracing, breakpoints, variables, listings;
//                 its machine() and symbols() for the debugger's views
//   CompileError  what compiling throws: the message, the place, the detail
//   ScriptError   what a run throws: the message shown to the user
//   Host          what a run asks of the user interface (dialogs, events,
//                 status bar, clipboard, PRINT)
//   HttpClient    the web component as the built-ins use it; HttpFailure
//                 the one failure it reports; WebTransfer what the driver
//                 resets and aborts
//   Value         a script value, as the debugger and the value dialog show it
//   RunEnv        what the built-ins work on: the program store, the
//                 folders, the web component (TScript::environment())

#include "script/compiler/compile_error.h"
#include "script/compiler/script.h"
#include "script/runtime/builtins/http_client.h"
#include "script/runtime/builtins/run_env.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/vm/host.h"
#include "script/runtime/vm/value.h"
