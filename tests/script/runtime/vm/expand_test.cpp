// Expansion of mode-3 strings, and variables by name.

#include <gtest/gtest.h>

#include <map>

#include "common/jtext.h"
#include "common/sjis.h"
#include "script/runtime/vm/machine.h"

namespace mirabo::script {
namespace {

// Globals SCRIPT (slot 0), N (slot 1), 名前 (slot 2); constant TITLE.
class FakeNames : public NameResolver {
 public:
  // The name is upper-cased before comparing, so lookups ignore ASCII case; any other name is not
  // a global.
  int globalSlot(std::string_view name) const override {
    const std::string u = asciiUpper(name);
    if (u == "SCRIPT") return 0;
    if (u == "N") return 1;
    if (u == sj("名前")) return 2;
    return -1;
  }
  bool constantOfSlot(int, TValue&) const override { return false; }
  // TITLE is the only string constant, and no slot has a constant.
  bool stringConstant(std::string_view name, std::string& out) const override {
    if (asciiUpper(name) != "TITLE") return false;
    out = "the title";
    return true;
  }
};

class Expansion : public ::testing::Test {
 protected:
  // The values are set after resetRun, which empties every global; slot 1 is written directly as
  // an integer.
  Expansion() {
    m.names = &names;
    m.globalCount = 3;
    m.resetRun();
    m.setVar("script", "tv");
    m.slot(1) = TValue::integer(-7);
    m.setVar(sj("名前"), sj("値"));
  }
  FakeNames names;
  TMachine m;
};

TEST_F(Expansion, Cases) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"%SCRIPT%.txt", "tv.txt"},
      {"%script%", "tv"},
      {"n=%N%", "n=-7"},
      {"[%UNKNOWN%]", "[]"},
      {"%%", ""},
      {"50%off", "50%off"},
      {"a%b", "a%b"},
      {"%N1%", "%N1%"},
      {"100%", "100%"},
      {"%_@x%", ""},
      {"a\\nb", "a\r\nb"},
      {"a\\tb", "a\tb"},
      {"a\\qb\\\\c\\%N%", "aqb\\c%N%"},
      {"line\\\r\nnext", "linenext"},
      {"cr\\\rx", "cr\rx"},
      {"end\\", "end\\"},
      {sj("%名前%"), sj("値")},
      {sj("表\\n"), sj("表") + "\r\n"},  // 表 is 0x95 0x5C: the trail byte is no escape
      {sj("ソ%N%"), sj("ソ") + "-7"},    // ソ is 0x83 0x5C
  };
  // From the cases: an unknown %NAME% gives nothing, a lone % stays, \n becomes CR LF, an unknown
  // escape drops its backslash, and a backslash before a line break joins the two lines.
  for (const auto& c : cases) {
    EXPECT_EQ(m.expand(c.in), c.out) << c.in;
  }
}

// The asserts pin the precondition, a two-byte character whose trail byte is 0x5C, which must not
// start an escape with the following "n".
TEST_F(Expansion, TrailByte5CIsNeverAnEscape) {
  const std::string hyou = sj("表");
  ASSERT_EQ(hyou.size(), 2u);
  ASSERT_EQ(static_cast<unsigned char>(hyou[1]), 0x5C);
  EXPECT_EQ(m.expand(hyou + "n"), hyou + "n");
}

// getVar also finds string constants, and setVar stores text as a string even where the slot held
// an integer.
TEST_F(Expansion, VariablesByName) {
  EXPECT_EQ(m.getVar("SCRIPT"), "tv");
  EXPECT_EQ(m.getVar("n"), "-7");
  EXPECT_EQ(m.getVar("title"), "the title");
  EXPECT_EQ(m.getVar("nothing"), "");
  m.setVar("nothing", "x");  // not declared: ignored
  EXPECT_EQ(m.getVar("nothing"), "");
  m.setVar("N", "5");
  EXPECT_EQ(m.slot(1).Kind, kKindString);
  EXPECT_EQ(m.slot(1).Text, "5");
}

// resetRun leaves SP at globalCount (3) and keeps at least 200 stack slots, with each global
// reading as integer 0.
TEST_F(Expansion, RunResetEmptiesGlobals) {
  m.resetRun();
  EXPECT_EQ(m.getVar("SCRIPT"), "0");  // the empty value is the integer 0
  EXPECT_EQ(m.expand("[%SCRIPT%]"), "[0]");
  EXPECT_EQ(m.SP, 3);
  EXPECT_GE(m.stack.size(), 200u);
}

// With no name resolver set, every %name% and every getVar lookup is unknown.
TEST(ExpansionWithoutNames, EveryNameIsUnknown) {
  TMachine m;
  EXPECT_EQ(m.expand("a%X%b"), "ab");
  EXPECT_EQ(m.getVar("X"), "");
}

}  // namespace
}  // namespace mirabo::script
