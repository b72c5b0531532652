// Compiled programs run on the decoded loop and on the general interpreter
// must agree after every run: freely, stepping from line to line, one
// instruction at a time, to breakpoints, into a run-time error, and when
// Stop arrives from the event hook.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "script/compiler/script.h"
#include "script/runtime/vm/errors.h"
#include "support/machine_state.h"
#include "support/recording_host.h"

namespace mirabo::script {
namespace {

// A named source text; the name only labels failures through SCOPED_TRACE.
struct Program {
  const char* name;
  const char* text;
};

// Each program is compiled afresh for every schedule, once for each side, so nothing left over
// from one comparison reaches the next.
const Program kPrograms[] = {
    {"fib", R"(SCRIPT fib; VAR r;
FUNCTION fib(n);
BEGIN
  IF n < 2 THEN result := n ELSE result := fib(n - 1) + fib(n - 2);
END;
BEGIN r := fib(12) END.)"},
    {"appends", R"(SCRIPT appends; VAR s, t, i;
BEGIN
  s := ''; t := 5;
  FOR i := 1 TO 40 DO BEGIN s := s + 'x'; t := t + i; t := t + 'y' END;
  s := s + s;
END.)"},
    {"control", R"(SCRIPT control; VAR i, j, sum, w, r, arm, k, s;
BEGIN
  FOR i := 1 TO 5 DO FOR j := i DOWNTO 1 DO sum := sum + i * j - j;
  WHILE w < 7 DO BEGIN w := w + 1; IF w = 3 THEN NEXT; IF w > 5 THEN BREAK END;
  REPEAT r := r + 2 UNTIL r >= 9;
  FOR k := 0 TO 6 DO CASE k OF 1, 3..4: arm := arm + 'a'; 5: arm := arm + 'b' ELSE arm := arm + k END;
  s := (sum > 10) AND (r IN [1, 10, 3..5]) OR (arm <> '');
  IF s THEN s := -s ELSIF w THEN s := 2 ELSE s := NOT 3;
END.)"},
    {"routines", R"(SCRIPT routines; VAR a[4], total, text;
FUNCTION add(x, y); BEGIN result := x + y END;
FUNCTION sum(...); VAR i; BEGIN FOR i := 0 TO $# - 1 DO result := result + $[i] END;
PROCEDURE fill(n); VAR i, loc[2];
BEGIN
  FOR i := 0 TO 3 DO a[i] := i * n;
  loc[1] := n; a[0] := loc[1] + loc[0];
  IF n > 2 THEN EXIT;
  total := total + 100;
END;
BEGIN
  fill(3); fill(1);
  total := total + add(2, 3) + sum(a) + sum(1, 'x', 2);
  text := add('a', 7) + add(1, '2');
END.)"},
    {"routine entries", R"(SCRIPT entries; VAR r, s, t;
FUNCTION sign(n); BEGIN IF n < 0 THEN result := -1 ELSE result := n * 2 END;
FUNCTION down(n); BEGIN IF n > 0 THEN result := down(n - 1) + 1 ELSE result := 'end' END;
FUNCTION pick(n); BEGIN IF n = 1 THEN result := 10; result := result + n END;
BEGIN r := sign(-3) + sign(4); s := down(5); t := pick(1) + pick(2) END.)"},
    {"strings", R"(SCRIPT strings; VAR s, n, cmp, lt, eq;
BEGIN
  s := 'aXbxc' - 'x';
  n := ' 12 ' + 0;
  n := n * 3 + '4' * 2;
  cmp := 'abc' < 'abd';
  lt := 5 < '7';
  eq := 'ab' = 'ab';
END.)"},
    {"locals as arguments", R"(SCRIPT locals; VAR a, b, c, d;
FUNCTION id(x); BEGIN result := x END;
FUNCTION cat(x, y); BEGIN result := x + y END;
FUNCTION three(v); VAR s, n, arr[2]; BEGIN s := 'T'; n := 3; arr[1] := n;
  result := cat(v, cat(s, id(arr[1] + $#))) END;
FUNCTION two(v); VAR s, t; BEGIN s := 'W'; t := three(cat(v, s)); result := id(t) END;
FUNCTION one(v); VAR s, i; BEGIN s := 'O';
  FOR i := 1 TO 2 DO result := cat(result, two(cat(s, v + i)));
  result := result + id(INC(i)) END;
BEGIN a := one('m'); b := two(1); c := three(a); d := id(c) END.)"},
    {"bad number", R"(SCRIPT bad; VAR s, i;
BEGIN
  s := '-';
  FOR i := 1 TO 3 DO s := s + '';
  i := -s;
END.)"},
};

// One compiled program on its own machine, decoded or general.
class Side {
 public:
  // DebugInfo is set before CompileText so it applies to the code that call produces. The machine
  // settings come after compiling and before ResetRun, so both sides start from one reset state
  // and differ only in useDecodedCode.
  Side(const Program& p, bool decoded, bool debug, std::uint32_t interval, int stopAfterEvents) {
    script_.DebugInfo = debug;
    script_.CompileText(p.text);
    TMachine& m = script_.machine();
    m.useDecodedCode = decoded;
    m.setHost(&host_);
    m.eventInterval = interval;
    // Zeroed alike on both sides so the two machines stay configured the same and their event
    // counts can be compared directly.
    m.eventPeriodMicros = 0;
    if (stopAfterEvents > 0) {
      // The hook captures this, so a Side must stay where it was built; it is never copied or
      // moved here. Once eventCalls reaches stopAfterEvents, every later event call asks for Stop
      // again.
      host_.onEvents = [this, stopAfterEvents] {
        if (host_.eventCalls >= stopAfterEvents) script_.Stop();
      };
    }
    script_.ResetRun();
  }

  // Returns nullopt when Run returns normally, whether it finished, paused or was stopped, and the
  // ScriptError text when it throws. Any other exception is not caught here.
  std::optional<std::string> run(int mode) {
    try {
      script_.Run(mode);
      return std::nullopt;
    } catch (const ScriptError& e) {
      return std::string(e.what());
    }
  }

  TScript& script() { return script_; }
  int eventCalls() const { return host_.eventCalls; }
  const TMachine& machine() { return script_.machine(); }

 private:
  // Declared before script_, so it is built first and destroyed after script_, which keeps a
  // pointer to it through setHost.
  testing::RecordingHost host_;
  TScript script_;
};

// mode is passed unchanged to every Run. The table pairs 2 with free runs, 0 with line by line and
// 1 with instruction by instruction.
struct Schedule {
  const char* name;
  bool debug;
  std::uint32_t interval;
  int stopAfterEvents;  // 0: never
  int mode;             // every Run uses this mode
  int breakpointLine;   // 0: none
};

const Schedule kSchedules[] = {
    {"free run", true, 1024, 0, 2, 0},
    {"free run, no line markers", false, 1024, 0, 2, 0},
    {"checks every 3 instructions", true, 3, 0, 2, 0},
    {"stop from the event hook", true, 7, 5, 2, 0},
    {"stop from the event hook, long runs fit", false, 50, 9, 2, 0},
    {"line by line", true, 1024, 0, 0, 0},
    {"instruction by instruction", false, 1024, 0, 1, 0},
    {"to a breakpoint", true, 5, 0, 2, 4},
};

// Every program runs under every schedule, which makes 64 pairs. Each pair is built from identical
// settings so that any difference comes from the decoded loop alone.
TEST(DecodedRun, CompiledProgramsAgreeWithTheGeneralInterpreter) {
  for (const Program& p : kPrograms) {
    for (const Schedule& s : kSchedules) {
      SCOPED_TRACE(std::string(p.name) + ", " + s.name);
      Side fast(p, true, s.debug, s.interval, s.stopAfterEvents);
      Side general(p, false, s.debug, s.interval, s.stopAfterEvents);
      if (s.breakpointLine > 0) {
        fast.script().ToggleBreakpoint(s.breakpointLine);
        general.script().ToggleBreakpoint(s.breakpointLine);
      }
      int runs = 0;
      bool failed = false;
      // Each pass runs both sides once and compares the error text, the whole machine state and
      // the event hook count. It stops at the first error, after 20000 passes, or when the decoded
      // side finishes; the general side's state was just asserted equal, so checking one side is
      // enough.
      do {
        const std::optional<std::string> fastError = fast.run(s.mode);
        ASSERT_EQ(fastError, general.run(s.mode));
        ASSERT_TRUE(testing::sameMachineState(fast.machine(), general.machine())) << "after run " << runs;
        ASSERT_EQ(fast.eventCalls(), general.eventCalls());
        // Only the decoded side's error is read, because the line before asserted that both errors
        // are equal.
        failed = fastError.has_value();
      } while (!failed && ++runs < 20000 && !fast.machine().finished());
      // A free run ends, fails or is stopped; the others may pause.
      EXPECT_TRUE(fast.machine().finished() || failed || s.mode != 2 || s.breakpointLine > 0);
    }
  }
}

}  // namespace
}  // namespace mirabo::script
