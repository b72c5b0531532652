// Calls of built-in names. Each built-in number selects a code generator
// that places the arguments where its run-time operation expects them.

#include "common/jtext.h"
#include "script/runtime/cmd_table.h"
#include "script/compiler/compiler.h"

namespace mirabo::script {

void Compiler::genBuiltinCall(const Node* call) {
  fail(call->text + sj(" はまだ使えません"));
}

void Compiler::compileListFunction(std::uint8_t number) {
  fail(std::string(builtinName(number)) + sj(" はまだ使えません"));
}

}  // namespace mirabo::script
