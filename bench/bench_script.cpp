// Compiler and machine speed: compiling a generated 20,000-line script, a
// recursive Fibonacci and a string-building loop written in the script
// language. bench/script_vs_lua.sh runs the last two beside Lua 5.4.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "script/compiler/script.h"

namespace {

using mirabo::script::TScript;

// About 20 lines per routine: parameters, locals, loops, CASE, IF chains,
// string and integer expressions, calls of earlier routines.
std::string generatedScript(int lines) {
  std::string s = "SCRIPT generated;\r\nVAR total, text, counter[10];\r\n";
  int n = 0;
  int written = 2;
  while (written + 24 < lines) {
    const std::string f = "f" + std::to_string(n);
    s += "FUNCTION " + f + "(a, b);\r\n";
    s += "VAR i, j, acc, name;\r\n";
    s += "BEGIN\r\n";
    s += "  acc := a * 3 + b - (a MOD 7) * 2;\r\n";
    s += "  name := 'item' + a + \"-\" + b;\r\n";
    s += "  FOR i := 1 TO 5 DO\r\n";
    s += "  BEGIN\r\n";
    s += "    j := 0;\r\n";
    s += "    WHILE j < i DO BEGIN acc := acc + (i * j) DIV 2; j := j + 1 END;\r\n";
    s += "    IF acc > 1000 THEN acc := acc - 1000 ELSIF acc < 0 THEN acc := 0;\r\n";
    s += "  END;\r\n";
    s += "  CASE a OF\r\n";
    s += "    0: acc := acc + 1;\r\n";
    s += "    1..5: acc := acc + 2;\r\n";
    s += "    6, 7, 8: acc := acc + 3\r\n";
    s += "  ELSE acc := acc + 4 END;\r\n";
    s += "  REPEAT acc := acc SHR 1 UNTIL acc < 500;\r\n";
    s += "  counter[a MOD 10] := counter[a MOD 10] + 1;\r\n";
    if (n > 0) s += "  acc := acc + f" + std::to_string(n - 1) + "(b, a);\r\n";
    else s += "  acc := acc + 1;\r\n";
    s += "  IF (acc = 3) AND (name <> '') OR (b IN [1, 3..5]) THEN acc := acc + 1;\r\n";
    s += "  result := acc;\r\n";
    s += "END;\r\n";
    s += "\r\n";
    written += 23;
    ++n;
  }
  s += "BEGIN\r\n";
  ++written;
  for (; written < lines - 1; ++written) s += "  total := total + f" + std::to_string(written % n) + "(1, 2);\r\n";
  s += "END.\r\n";
  return s;
}

void BM_Compile20000Lines(benchmark::State& state) {
  const std::string text = generatedScript(20000);
  TScript script;
  for (auto _ : state) {
    script.ClearAll();
    script.CompileText(text);
    benchmark::DoNotOptimize(script.machine().code.size());
  }
  state.counters["lines/s"] =
      benchmark::Counter(20000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["instructions"] = static_cast<double>(script.machine().code.size());
}
BENCHMARK(BM_Compile20000Lines)->Unit(benchmark::kMillisecond);

// Runs the script once per iteration and hands back the text of variable
// `name` after the last run, so the caller can check the result.
std::string runScript(benchmark::State& state, const std::string& text, const std::string& name) {
  static TScript script;
  script.ClearAll();
  script.CompileText(text);
  for (auto _ : state) {
    script.ResetRun();
    script.Run(2);
  }
  return script.GetVar(name);
}

void BM_ScriptFib27(benchmark::State& state) {
  const std::string r = runScript(state,
                            "SCRIPT fib;\r\nVAR r;\r\n"
                            "FUNCTION fib(n);\r\n"
                            "BEGIN\r\n"
                            "  IF n < 2 THEN result := n ELSE result := fib(n - 1) + fib(n - 2);\r\n"
                            "END;\r\n"
                            "BEGIN r := fib(27) END.\r\n", "r");
  state.counters["result"] = std::stod(r);
  if (r != "196418") state.SkipWithError("fib(27) is not 196418");
}
BENCHMARK(BM_ScriptFib27)->Unit(benchmark::kMillisecond);

// n appends of one character; the built text's length is the result.
void BM_ScriptAppend(benchmark::State& state) {
  const auto n = state.range(0);
  const std::string s = runScript(state,
                            "SCRIPT appends;\r\nVAR s, i;\r\n"
                            "BEGIN\r\n"
                            "  s := '';\r\n"
                            "  FOR i := 1 TO " + std::to_string(n) + " DO s := s + 'x';\r\n"
                            "END.\r\n", "s");
  state.counters["result"] = static_cast<double>(s.size());
  if (static_cast<std::int64_t>(s.size()) != n) state.SkipWithError("wrong text length");
}
BENCHMARK(BM_ScriptAppend)->Unit(benchmark::kMillisecond)->Arg(50000)->Arg(100000)->Arg(200000)->Arg(400000);

}  // namespace
