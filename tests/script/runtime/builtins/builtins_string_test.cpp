// The string built-ins on the machine: which register or operand feeds
// each FSTR sub-function, where the result goes, CCR afterwards, and the
// generic calls FMTSTR and STRCONV.

#include <gtest/gtest.h>

#include "builtin_harness.h"
#include "common/jtext.h"

namespace mirabo::script {
namespace {

using harness::BuiltinMachine;
using harness::I;
using harness::S;

// One FSTR case: the sub-function name, the preset A, B and IX, and the value expected in A.
struct FstrCase {
  const char* sub;
  harness::Registers in;
  TValue result;
};

// Compares the kind first, then the number for an integer result or the text otherwise, so an
// integer case does not check Text.
void expectValue(const TValue& got, const TValue& want, const std::string& what) {
  EXPECT_EQ(got.Kind, want.Kind) << what;
  if (want.isInt()) EXPECT_EQ(got.Number, want.Number) << what;
  else EXPECT_EQ(got.Text, want.Text) << what;
}

TEST(FstrBuiltins, RegisterInputsAndResults) {
  // SUBS treats position 0 like 1 and cuts the count at the end of the text. In the POS case, the
  // second byte of 表 has the same value as a backslash, so the match found is the real backslash
  // at byte 3 and not byte 2. HASH of "ab" is (194 ^ 98) * 16 = 160 * 16 = 2560. LENG counts あい as
  // 4 bytes, plus 1 for u. ISTR counts the minus sign among the B characters, so -7 becomes "-07".
  // TRIM also removes full-width spaces.
  const FstrCase cases[] = {
      // SUBSTR / DELETE: A text, B position (from 1), IX count.
      {"SUBS", {S("abcdef"), I(2), 3}, S("bcd")},
      {"SUBS", {S("abcdef"), I(5), 9}, S("ef")},
      {"SUBS", {S("abcdef"), I(7), 1}, S("")},
      {"SUBS", {S("abcdef"), I(0), 2}, S("ab")},
      {"SUBS", {I(12345), I(1), 2}, S("")},  // an integer contributes no text
      {"DELS", {S("abcdef"), I(2), 3}, S("aef")},
      {"DELS", {S("abcdef"), I(9), 3}, S("abcdef")},
      // TEXTPOS: A in B; a match never starts on a trail byte.
      {"POS", {S("cd"), S("abcdef")}, I(3)},
      {"POS", {S("x"), S("abcdef")}, I(0)},
      {"POS", {S("\\"), S(sj("表\\"))}, I(3)},
      // Patterns.
      {"RCPY", {S("ch 12 and 345"), S("\\d+")}, S("12")},
      {"RCPY", {S("abc"), S("\\d+")}, S("")},
      {"RSTR", {S("abcbc"), S("a*c")}, I(1)},
      {"RSTR", {S("abc"), S("x")}, I(0)},
      // LENGTH: bytes of a string, 4 for any integer.
      {"LENG", {S(sj("あいu"))}, I(5)},
      {"LENG", {I(12345)}, I(4)},
      {"LENG", {I(0)}, I(4)},
      {"HASH", {S("")}, I(0)},
      {"HASH", {S("a")}, I(97 * 16)},
      {"HASH", {S("ab")}, I(((97 << 1) ^ 98) * 16)},
      {"TRIM", {S(sj("　 ab c\t\r\n　"))}, S("ab c")},
      // INT2STR: A's number padded with zeros to B characters, never cut.
      {"ISTR", {I(5), I(3)}, S("005")},
      {"ISTR", {I(12345), I(3)}, S("12345")},
      {"ISTR", {I(-7), I(3)}, S("-07")},
      {"UPC", {S(sj("abcあz"))}, S(sj("ABCあZ"))},
      {"LOW", {S(sj("ABCアZ"))}, S(sj("abcアz"))},
      {"EXPN", {S("a\\tb\\n")}, S("a\tb\r\n")},
      {"EXPO", {S("same")}, S("same")},
      {"CONV", {I(16), S("b's text")}, S("b's text")},
  };
  // Each case uses a new machine, and CCR holds only Z exactly when A is zero or empty.
  for (const FstrCase& c : cases) {
    BuiltinMachine m;
    m.exec(std::string("FSTR ") + c.sub, c.in);
    const std::string what = std::string(c.sub) + " of '" + c.in.a.asText() + "'";
    expectValue(m.A, c.result, what);
    EXPECT_EQ(m.CCR, m.A.isZero() ? kFlagZ : 0) << what;
  }
}

// The text to search is pushed and then taken back from the stack by the operand. A holds the
// search text, B the replacement, and IX chooses all matches. The X in aXbxc matches x without
// regard to case.
TEST(FstrBuiltins, ReplacePopsTheTextAndReplacesFirstOrAllWithoutRegardToCase) {
  struct Case {
    std::int32_t all;
    const char* result;
  } const cases[] = {{0, "a-bxc"}, {1, "a-b-c"}};
  for (const Case& c : cases) {
    BuiltinMachine m;
    m.exec("PUSH 'aXbxc'\nFSTR REPL, -&SPP[0]", {S("x"), S("-"), c.all});
    EXPECT_EQ(m.A.Text, c.result);
    // After the call, SP is back at the first slot above the globals.
    EXPECT_EQ(m.SP, BuiltinMachine::kGlobals);  // argument 1 was popped
  }
}

// TST# sets Z for "-123", for the empty text and for a lone "-", but not for "12a". A holds 1 when
// Z is set and 0 otherwise.
TEST(FstrBuiltins, TestsSetCcrAndLeaveTheAnswerInA) {
  struct Case {
    const char* sub;
    TValue a;
    std::uint16_t ccr;
  } const cases[] = {
      {"TST#", S("-123"), kFlagZ}, {"TST#", S(""), kFlagZ},       {"TST#", S("12a"), 0},
      {"TST#", S("-"), kFlagZ},    {"TST$", S(sj("aあ")), kFlagZ}, {"TST$", S("abc"), 0},
  };
  for (const Case& c : cases) {
    BuiltinMachine m;
    m.exec(std::string("FSTR ") + c.sub, {c.a});
    EXPECT_EQ(m.CCR, c.ccr) << c.sub << " " << c.a.Text;
    EXPECT_TRUE(m.A.isInt());
    EXPECT_EQ(m.A.Number, c.ccr == kFlagZ ? 1 : 0) << c.sub << " " << c.a.Text;
  }
}

// RCMP matches the whole of A against the pool pattern 'a?c'. The ? matches any one character,
// even a backslash, while "abcd" fails because the match must cover all of A. A is left unchanged.
TEST(FstrBuiltins, WholePatternFromThePool) {
  struct Case {
    const char* text;
    std::uint16_t ccr;
  } const cases[] = {{"abc", kFlagZ}, {"a\\c", kFlagZ}, {"ac", 0}, {"abcd", 0}};
  for (const Case& c : cases) {
    BuiltinMachine m;
    m.exec("FSTR RCMP, 'a?c'", {S(c.text)});
    EXPECT_EQ(m.CCR, c.ccr) << c.text;
    EXPECT_EQ(m.A.Text, c.text);
  }
  BuiltinMachine m;  // a pool index outside the pool never matches
  m.exec("FSTR RCMP, %99", {S("")});
  EXPECT_EQ(m.CCR, 0);
}

// EXPN replaces %who% with the text of global 1, found through the name resolver, and a name the
// resolver does not know becomes empty. The program first stores "world" into global 1 and then
// copies B's pattern into A before expanding it.
TEST(FstrBuiltins, ExpandReadsGlobalsByName) {
  struct Names : NameResolver {
    int globalSlot(std::string_view n) const override { return n == "who" ? 1 : -1; }
    bool constantOfSlot(int, TValue&) const override { return false; }
    bool stringConstant(std::string_view, std::string&) const override { return false; }
  } names;
  BuiltinMachine m;
  m.names = &names;
  testing::loadProgram(m, "STD A, @1\nLDD A, B\nFSTR EXPN", BuiltinMachine::kGlobals);
  m.A = S("world");
  m.B = S("hello %who%%none%!");
  m.run(2);
  EXPECT_EQ(m.A.Text, "hello world!");
}

TEST(FormatBuiltins, FmtStrAndStrConv) {
  // A FMTSTR call with no value left for %3s pads the empty text, and with no arguments it gives
  // the empty text. In STRCONV, 1 makes upper case, 4 makes half-width ｱｲｳ full-width, 16 and 32
  // convert between hiragana and katakana, and 8 | 2 turns full-width ＡＢ into narrow lower-case
  // ab.
  struct Case {
    int number;
    std::vector<TValue> args;
    std::string result;
  } const cases[] = {
      {41, {S("%-5s|%05d"), S("ab"), I(42)}, "ab   |00042"},
      {41, {S("%d%%/%s"), S("7"), I(3)}, "7%/3"},
      {41, {S("[%3s]")}, "[   ]"},  // no value left: the empty text
      {41, {}, ""},
      {43, {S("abc"), I(1)}, "ABC"},
      {43, {S(sj("ｱｲｳ")), I(4)}, sj("アイウ")},
      {43, {S(sj("かな")), I(16)}, sj("カナ")},
      {43, {S(sj("カナ")), I(32)}, sj("かな")},
      {43, {S(sj("ＡＢ")), I(8 | 2)}, "ab"},
  };
  for (const Case& c : cases) {
    BuiltinMachine m;
    EXPECT_EQ(m.call(c.number, c.args).Text, c.result) << "BLT " << c.number;
  }
}

}  // namespace
}  // namespace mirabo::script
