// A script that keeps doubling (or multiplying) a text ends with an error at the text limit
// instead of exhausting memory; the text it had stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "common/jtext.h"
#include "script/compiler/script.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/vm/text_limit.h"

namespace mirabo::script {
namespace {

struct Case {
  const char* name;
  const char* statement;  // doubles s once
  bool decoded;
};

const Case kCases[] = {
    {"concatenation, decoded loop", "s := s + s", true},
    {"concatenation, general loop", "s := s + s", false},
    {"append of a copy", "BEGIN t := s; s := s + t END", true},
    {"REPLACE of every character by the whole text", "s := REPLACE(s, 'x', s, 1)", true},
    {"FMTSTR of the text twice", "s := FMTSTR('%s%s', s, s)", true},
    // Full width doubles the bytes of ASCII: the conversion itself stops.
    {"STRCONV to full width of a doubled copy", "BEGIN t := t + t; s := STRCONV(t, 4) END", true},
};

TEST(TextLimit, DoublingATextEndsTheRunAtTheLimit) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TScript script;
    script.CompileText(std::string("SCRIPT grow; VAR s, t, i;\r\nBEGIN\r\n  s := 'xx'; t := 'xx';\r\n"
                                   "  FOR i := 1 TO 40 DO ") +
                       c.statement + ";\r\nEND.\r\n");
    script.machine().useDecodedCode = c.decoded;
    script.ResetRun();
    try {
      script.Run(2);
      ADD_FAILURE() << "the run ended without an error";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(sj("文字列が長すぎます")), std::string::npos);
    }
    const std::size_t kept = script.GetVar("s").size();
    EXPECT_LE(kept, kMaxTextBytes);
    EXPECT_GE(kept, std::size_t{65536});  // it grew until the step that failed
  }
}

}  // namespace
}  // namespace mirabo::script
