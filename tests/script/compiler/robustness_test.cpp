// Bad input never crashes or hangs the compiler: deep nesting fails with a
// syntax error, truncated and random text is handled, and the fuzz seed
// corpus replays under the sanitizers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/encoding.h"
#include "script/compiler/compile_error.h"
#include "script/compiler/compiler.h"

namespace mirabo::script {
namespace {

// Compiles `src`; returns "" on success, the UTF-8 detail on a compile error.
std::string compile(const std::string& src) {
  // Each call builds fresh tables and code, so no state passes from one input to the next.
  SymbolTable symbols;
  TemplateStore templates;
  std::vector<Instruction> code;
  std::vector<std::string> pool;
  Compiler compiler(symbols, templates, code, pool);
  // Only CompileError is caught; any other exception, crash or hang fails the test.
  try {
    compiler.compileUnit(src, true);
  } catch (const CompileError& e) {
    return sjisToUtf8(e.detail);
  }
  return "";
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Nesting {
  const char* name;
  std::string (*build)(int depth);
};

// Each builder nests one construct d levels deep around a minimal body. The routines case writes
// all d procedure headings before the d statements that follow them.
const Nesting kNestings[] = {
    {"parentheses", [](int d) { return "SCRIPT t;\r\nBEGIN x := " + repeat("(", d) + "1" +
                                       repeat(")", d) + " END."; }},
    {"negations", [](int d) { return "SCRIPT t;\r\nBEGIN x := " + repeat("-", d) + "1 END."; }},
    {"blocks", [](int d) { return "SCRIPT t;\r\n" + repeat("BEGIN ", d) + "x := 1" +
                                  repeat(" END", d) + "."; }},
    {"ifs", [](int d) { return "SCRIPT t;\r\nBEGIN " + repeat("IF 1 THEN ", d) + "x := 1 END."; }},
    {"loops", [](int d) { return "SCRIPT t;\r\nBEGIN " + repeat("WHILE 1 DO ", d) + "BREAK END."; }},
    {"calls", [](int d) { return "SCRIPT t;\r\nFUNCTION f(a); result := a;\r\nBEGIN x := " +
                                 repeat("f(", d) + "1" + repeat(")", d) + " END."; }},
    {"index", [](int d) { return "SCRIPT t;\r\nVAR a[2];\r\nBEGIN x := " + repeat("a[", d) +
                                 "0" + repeat("]", d) + " END."; }},
    {"routines", [](int d) {
       std::string s = "SCRIPT t;\r\n";
       for (int i = 0; i < d; ++i) s += "PROCEDURE p" + std::to_string(i) + ";\r\n";
       return s + repeat("x := 1;", d) + "\r\nBEGIN END.";
     }},
};

// Ten levels under the limit leaves room for the levels the surrounding statement itself adds.
TEST(CompilerRobustness, DeepNestingWithinTheLimitCompiles) {
  for (const auto& n : kNestings)
    EXPECT_EQ(compile(n.build(Compiler::kMaxDepth - 10)), "") << n.name;
}

// A depth of 100000 is far past kMaxDepth, yet it yields the same detail as kMaxDepth + 10, so the
// depth check ends parsing in both cases.
TEST(CompilerRobustness, DeeperNestingFailsWithASyntaxError) {
  for (const auto& n : kNestings) {
    EXPECT_EQ(compile(n.build(Compiler::kMaxDepth + 10)), "入れ子が深すぎます") << n.name;
    EXPECT_EQ(compile(n.build(100000)), "入れ子が深すぎます") << n.name;
  }
}

// There are 100000 '+' terms, 20000 ELSIF arms and 20000 CASE labels, each far beyond kMaxDepth.
// Such flat chains must not count as nesting.
TEST(CompilerRobustness, LongFlatChainsNeedNoStack) {
  std::string src = "SCRIPT t;\r\nBEGIN x := 1";
  for (int i = 0; i < 100000; ++i) src += " + 1";
  src += "; IF 0 THEN y := 0";
  for (int i = 0; i < 20000; ++i) src += " ELSIF " + std::to_string(i) + " THEN y := 1";
  src += "; CASE x OF ";
  for (int i = 0; i < 20000; ++i) src += std::to_string(i) + ": y := 1; ";
  EXPECT_EQ(compile(src + "END END."), "");
}

TEST(CompilerRobustness, TruncatedAndOddInputEndsCleanly) {
  const std::string full =
      "SCRIPT t;\r\nCONST C[2] = (1, 'a');\r\nVAR v[3];\r\nFUNCTION f(a, ...): STRING;\r\n"
      "BEGIN result := a + $1 + $# END;\r\nBEGIN\r\n  FOR i := 1 TO 3 DO v[i] := f(i, 'x');\r\n"
      "  CASE i OF 1..2: x := \"q\"; 'a': x := 1 ELSE x := 2 END;\r\n"
      "  REPEAT x := x + 1 UNTIL x IN [5..9];\r\nEND.";
  EXPECT_EQ(compile(full), "");
  // Every prefix of the valid text is compiled and its result ignored; only a crash or hang fails
  // here.
  for (std::size_t cut = 0; cut < full.size(); ++cut) compile(full.substr(0, cut));
  EXPECT_EQ(compile("SCRIPT t;\r\nBEGIN x := 'open"), "ブロック終端不一致");
  EXPECT_EQ(compile("SCRIPT t;\r\nBEGIN x := 1 (* open"), "ブロック終端不一致");
  // The 24 bytes end right after the NUL, so END. is never part of the input.
  EXPECT_EQ(compile(std::string("SCRIPT t;\r\nBEGIN x := 1\0 END.", 24)),
            "ブロック終端不一致");
  EXPECT_EQ(compile("SCRIPT t;\r\nVAR a[2000000];\r\nBEGIN END."), "配列が大きすぎます");
  EXPECT_EQ(compile("SCRIPT t;\r\nBEGIN x := $99999999999 END."), "数値が大きすぎます");
  EXPECT_EQ(compile("SCRIPT t;\r\nBEGIN REPEAT } UNTIL 1 END."), "UNTIL <式> が必要です");
}

TEST(CompilerRobustness, RandomBytesNeverCrash) {
  // A fixed seed makes the 300 inputs the same on every run, so a failure reproduces. One byte in
  // four is random, and the rest come from the alphabet, which ends with 0x81 0x5C, a pair whose
  // second byte is the backslash.
  std::mt19937 rng(12345);
  const std::string alphabet = "SCRIPT BEGIN END IF THEN := ()[]{};,.'\"$%#0123456789abc\r\n\x81\x5c";
  for (int round = 0; round < 300; ++round) {
    std::string src = "SCRIPT t;\r\n";
    const int len = static_cast<int>(rng() % 200);
    for (int i = 0; i < len; ++i)
      src += rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    compile(src);
  }
}

// Each corpus file is compiled and the result ignored. Requiring at least one file keeps an empty
// or missing folder from passing unnoticed.
TEST(CompilerRobustness, FuzzSeedCorpusReplays) {
  const auto dir = std::filesystem::path(MIRABO_SOURCE_DIR) / "fuzz" / "corpus" / "fuzz_compile";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream raw;
    raw << in.rdbuf();
    compile(raw.str());
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace mirabo::script
