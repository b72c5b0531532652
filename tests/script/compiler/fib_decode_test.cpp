// The compiled recursive Fibonacci (the script benchmark's) decodes to the
// runs and chains of the call protocol the fast loop is tuned for: a change
// to the compiler's call sequence or to the decoder that loses one of them
// shows here rather than as a slower benchmark.

#include <gtest/gtest.h>

#include <vector>

#include "script/compiler/script.h"
#include "script/runtime/vm/decoded_code.h"

namespace mirabo::script {
namespace {

// The handlers that cover the code, in order: each entry's handler, then
// the entry after the instructions it covers.
std::vector<FastOp> coveringHandlers(const std::vector<FastIns>& decoded) {
  std::vector<FastOp> out;
  for (std::size_t k = 0; k < decoded.size(); k += decoded[k].length) out.push_back(decoded[k].op);
  return out;
}

TEST(FibDecode, CompiledFibUsesTheCallProtocolRuns) {
  TScript script;
  script.CompileText(
      "SCRIPT fib;\r\nVAR r;\r\n"
      "FUNCTION fib(n);\r\n"
      "BEGIN\r\n"
      "  IF n < 2 THEN result := n ELSE result := fib(n - 1) + fib(n - 2);\r\n"
      "END;\r\n"
      "BEGIN r := fib(27) END.\r\n");
  const std::vector<FastOp> got = coveringHandlers(decodeCode(script.machine()));
  const std::vector<FastOp> want = {
      // the code before the routine
      FastOp::Brk, FastOp::Nop, FastOp::General,
      // fib: the entry testing n < 2, result := n and the jump to the exit,
      FastOp::EnterCompare, FastOp::AssignJump,
      // fib(n - 1) + fib(n - 2) and result := ... with the exit
      FastOp::CallWithArgument, FastOp::PushThenCall, FastOp::CombineReturn,
      // r := fib(27), then the last instruction
      FastOp::CallWithArgument, FastOp::CloseFrame, FastOp::Store, FastOp::General};
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace mirabo::script
