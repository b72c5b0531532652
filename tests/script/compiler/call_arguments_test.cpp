// A routine's own frame (locals, result, argument count) read inside the
// arguments of the calls it makes, on the decoded loop and on the general
// interpreter.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "script/compiler/script.h"
#include "support/recording_host.h"

namespace mirabo::script {
namespace {

// Every kind of frame slot as an argument, from one routine: locals
// (text, integer, array element with a local index, a whole local array),
// a local inside a nested call's argument, a function value kept in a
// local and passed on, the result, the argument count, a local changed
// inside the argument, a local after a pushed operand, inside built-in
// arguments, in a call statement and in an element assignment.
const char* const kKinds = R"(SCRIPT kinds;
VAR str1, int1, elem1, nested1, passed1, whole1, argc1, self1, incd1, temp1, builtin1,
  stmt1, assigned1;
FUNCTION id(x); BEGIN result := x END;
FUNCTION cat(a, b); BEGIN result := a + b END;
FUNCTION join(...); VAR i; BEGIN result := ''; FOR i := 0 TO $# - 1 DO result := result + $[i] END;
PROCEDURE keep(v); BEGIN stmt1 := v END;
FUNCTION kinds(p, q);
VAR s, n, arr[3], k, r;
BEGIN
  s := 'L'; n := 7; arr[0] := 'a'; arr[1] := 'b'; arr[2] := 'c'; k := 2;
  str1 := id(s);
  int1 := id(n) + 1;
  elem1 := id(arr[k]) + id(arr[1]);
  nested1 := cat(s, id(n));
  r := id('R' + s);
  passed1 := id(r);
  whole1 := join(arr, s, p);
  argc1 := id($#);
  result := 'X';
  self1 := cat(result, id(result));
  incd1 := id(INC(n)) + n;
  temp1 := n + id(n);
  builtin1 := id(UPPER(s + 'x')) + REPLACE(s, 'L', id(s + 'y'));
  keep(s + q);
  arr[0] := id(s + s);
  assigned1 := arr[0];
END;
BEGIN kinds('P', 'Q') END.)";

// Locals handed down through one, two and three levels of calls, three
// calls open at once inside one argument, and calls inside loops (whose
// frames lie between the routine's frame and the call).
const char* const kLevels = R"(SCRIPT levels;
VAR chain3, deep3, loops1;
FUNCTION id(x); BEGIN result := x END;
FUNCTION cat(a, b); BEGIN result := a + b END;
FUNCTION three(v); VAR s, n; BEGIN s := 'T'; n := 3; result := cat(v, cat(s, id(n))) END;
FUNCTION two(v); VAR s, t; BEGIN s := 'W'; t := three(cat(v, s)); result := id(t) END;
FUNCTION one(v); VAR s; BEGIN s := 'O'; result := two(cat(s, v)) END;
FUNCTION deep(z);
VAR s, n, arr[2], k;
BEGIN
  s := 'D'; n := 4; arr[1] := 'e'; k := 1;
  result := id(cat(s, id(cat(n, id(arr[k])))));
END;
FUNCTION loops(z);
VAR i, s, list[2], w;
BEGIN
  s := ''; list[0] := 'x'; list[1] := 'y'; result := '';
  FOR i := 0 TO 1 DO s := cat(s, id(list[i]));
  WHILE (LENGTH(s) < 4) AND ($% < 4) DO s := s + id(s);
  REPEAT s := cat(s, id(list[0])) UNTIL (LENGTH(s) > 4) OR ($% > 4);
  FOREACH w IN @SPLIT[id(list[1]), id(s)] DO result := cat(result, id(w) + '.');
END;
BEGIN chain3 := one('m'); deep3 := deep(0); loops1 := loops(0) END.)";

struct Expected {
  const char* program;
  std::vector<std::pair<const char*, const char*>> vars;
};

const Expected kCases[] = {
    {kKinds,
     {{"str1", "L"}, {"int1", "8"}, {"elem1", "cb"}, {"nested1", "L7"}, {"passed1", "RL"},
      {"whole1", "abcLP"}, {"argc1", "2"}, {"self1", "XX"}, {"incd1", "16"}, {"temp1", "16"},
      {"builtin1", "LXLy"}, {"stmt1", "LQ"}, {"assigned1", "LL"}}},
    {kLevels, {{"chain3", "OmWT3"}, {"deep3", "D4e"}, {"loops1", "x.x.x."}}},
};

TEST(CallArguments, ReadTheCallersFrameOnBothLoops) {
  for (const Expected& c : kCases) {
    for (const bool decoded : {true, false}) {
      SCOPED_TRACE(std::string(c.program).substr(0, 20) + (decoded ? " decoded" : " general"));
      for (const bool debug : {true, false}) {
        TScript script;
        testing::RecordingHost host;
        script.machine().setHost(&host);
        script.machine().useDecodedCode = decoded;
        script.DebugInfo = debug;
        script.CompileText(c.program);
        script.ResetRun();
        script.Run(2);
        ASSERT_TRUE(script.RunState(0));
        for (const auto& [name, value] : c.vars) EXPECT_EQ(script.GetVar(name), value) << name;
      }
    }
  }
}

}  // namespace
}  // namespace mirabo::script
