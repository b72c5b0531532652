// libFuzzer target: the compile entry on arbitrary text. Every input must
// either compile, be rejected as "not a script", or fail with CompileError.

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/compiler/compile_error.h"
#include "script/compiler/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirabo::script;
  SymbolTable symbols;
  TemplateStore templates;
  std::vector<Instruction> code;
  std::vector<std::string> pool;
  Compiler compiler(symbols, templates, code, pool);
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    compiler.compileUnit(text, size % 2 == 0);
  } catch (const CompileError&) {
  }
  return 0;
}
