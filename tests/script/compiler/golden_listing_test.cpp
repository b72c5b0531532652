// Golden code listings: each golden/*.pss compiles to exactly the code in
// the .lst beside it (index, mnemonic, A byte, B byte, step, argument), so
// a change of a statement layout shows in review. Files named *_debug.pss
// compile with line markers. The .dis beside it is the debugger's
// disassembly of the same code. Set MIRABO_UPDATE_GOLDEN=1 to rewrite them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "script/compiler/script.h"

namespace mirabo::script {
namespace {

namespace fs = std::filesystem;

std::string listing(const TScript& s) {
  const TSymNode* m = s.symbols().current();
  std::string out;
  char line[96];
  for (std::int32_t i = m->codeStart; i < m->codeEnd; ++i) {
    const Instruction& ins = s.machine().code[i];
    std::snprintf(line, sizeof line, "%4d %-4s %02x %02x %d %d%s\n", i,
                  ins.op < kOpcodeCount ? std::string(kOpcodes[ins.op].mnemonic).c_str() : "?",
                  ins.a, ins.b, ins.step, ins.arg, i == m->mainEntry ? "   <- main" : "");
    out += line;
  }
  return out;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream raw;
  raw << in.rdbuf();
  return raw.str();
}

TEST(GoldenListings, StatementLayoutsAreUnchanged) {
  const fs::path dir = fs::path(MIRABO_SOURCE_DIR) / "tests/script/compiler/golden";
  const bool update = std::getenv("MIRABO_UPDATE_GOLDEN") != nullptr;
  int checked = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pss") continue;
    TScript s;
    s.DebugInfo = e.path().stem().string().ends_with("_debug");
    s.CompileText(readFile(e.path()));
    const std::string got = listing(s);
    fs::path lst = e.path();
    lst.replace_extension(".lst");
    if (update) std::ofstream(lst, std::ios::binary) << got;
    EXPECT_EQ(got, readFile(lst)) << e.path().filename();
    // The same code through the debugger's disassembly (CP932 text).
    std::string disassembly;
    s.CodeListing(disassembly);
    fs::path dis = e.path();
    dis.replace_extension(".dis");
    if (update) std::ofstream(dis, std::ios::binary) << disassembly;
    EXPECT_EQ(disassembly, readFile(dis)) << dis.filename();
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

}  // namespace
}  // namespace mirabo::script
