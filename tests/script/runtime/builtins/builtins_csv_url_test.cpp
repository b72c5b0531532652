// Comma-text and address built-ins on the machine: the XBLT forms read
// A and B, the generic calls their pushed arguments with defaults.

#include <gtest/gtest.h>

#include "builtin_harness.h"
#include "common/jtext.h"

namespace mirabo::script {
namespace {

using harness::BuiltinMachine;
using harness::I;
using harness::S;

// One XBLT case: the sub-function name, the preset A and B registers, and the value A should hold
// afterwards.
struct XbltCase {
  const char* sub;
  harness::Registers in;
  TValue result;
};

TEST(CsvBuiltins, RegisterForms) {
  // CSVSORT sorts without regard to case, ascending for B 0 and descending for B 1. A quoted item
  // with a space counts as one item. DELCSV counts items from 0 and ignores an index past the end.
  // RMCSV removes both B and b. DECD turns %41 into A and + into a space, and keeps the invalid
  // %zz as it is.
  const XbltCase cases[] = {
      {"CSVSORT", {S("b,C,a"), I(0)}, S("a,b,C")},
      {"CSVSORT", {S("b,C,a"), I(1)}, S("C,b,a")},
      {"CSVCNT", {S("a,\"b c\",d")}, I(3)},
      {"CSVCNT", {S("")}, I(0)},
      {"DELCSV", {S("a,b,c"), I(1)}, S("a,c")},
      {"DELCSV", {S("a,b,c"), I(3)}, S("a,b,c")},
      {"RMCSV", {S("a,B,b,c"), S("b")}, S("a,c")},
      {"DECD", {S("a%41+b%zz")}, S("aA b%zz")},
      {"ENCD", {S("%82%a0")}, S(sj("あ"))},
  };
  // Each case gets a new machine so that no register or CCR value carries over from the case
  // before.
  for (const XbltCase& c : cases) {
    BuiltinMachine m;
    m.exec(std::string("XBLT ") + c.sub, c.in);
    EXPECT_EQ(m.A.Kind, c.result.Kind) << c.sub;
    EXPECT_EQ(m.A.asText(), c.result.asText()) << c.sub << " of " << c.in.a.Text;
    // CCR must be exactly the Z flag when A is zero or empty, and 0 otherwise.
    EXPECT_EQ(m.CCR, m.A.isZero() ? kFlagZ : 0) << c.sub;
  }
}

// One generic call: the BLT number, the arguments pushed from first to last, and the value
// expected in A.
struct CallCase {
  int number;
  std::vector<TValue> args;
  TValue result;
};

TEST(CsvBuiltins, GenericCallsWithDefaults) {
  // BLT 75 picks an item counted from 0, with 0 as the default, and gives an empty text past the
  // end. BLT 76 drops the first item by default, or the given number of items. For BLT 79, empty
  // and single-item texts come back unchanged.
  const CallCase cases[] = {
      {75, {S("a,b,c"), I(1)}, S("b")},
      {75, {S("a,b,c")}, S("a")},
      {75, {S("a,b,c"), I(3)}, S("")},
      {75, {S("a,b,c"), S("2")}, S("c")},  // a numeric text converts
      {76, {S("a,b,c")}, S("b,c")},
      {76, {S("a,b,c"), I(2)}, S("c")},
      {76, {S("a,b,c"), I(5)}, S("")},  // past the end
      {79, {S("a,b,c")}, S("b,a,c")},
      {79, {S("a,b,c"), I(0), I(9)}, S("c,b,a")},
      {79, {S("")}, S("")},
      {79, {S("x")}, S("x")},
  };
  for (const CallCase& c : cases) {
    BuiltinMachine m;
    const TValue& a = m.call(c.number, c.args);
    EXPECT_EQ(a.Kind, c.result.Kind) << "BLT " << c.number;
    EXPECT_EQ(a.asText(), c.result.asText()) << "BLT " << c.number << " of " << c.args[0].Text;
  }
}

TEST(UrlBuiltins, UrlNumAndEncodeUrl) {
  // BLT 69 joins the numbers of year, month, day and hour, with the hour padded to two digits, so
  // the first case gives 2006120105. Full-width digits count as digits. BLT 73 percent-encodes a
  // space but keeps &, writes the hex in lower case, and encodes Shift-JIS bytes unless a
  // character set is named.
  const CallCase cases[] = {
      {69, {S(sj("2006年12月1日 5時"))}, I(2006120105)},
      {69, {S(sj("第7回 2006年12月1日 5時"))}, I(2006120105)},  // a fifth run is dropped
      {69, {S(sj("２００６年１２月１日 ５時"))}, I(2006120105)},
      {69, {S("a3b4"), S("99"), I(10)}, I(34)},
      {69, {S("a3"), S("999"), I(10)}, I(300)},  // missing numbers count 0
      {73, {S("a b&c")}, S("a%20b&c")},
      {73, {S(sj("あ"))}, S("%82%a0")},
      {73, {S(sj("あ")), S("utf-8")}, S("%e3%81%82")},
      {73, {S(sj("あ")), S("EUC-JP")}, S("%a4%a2")},
  };
  for (const CallCase& c : cases) {
    BuiltinMachine m;
    const TValue& a = m.call(c.number, c.args);
    EXPECT_EQ(a.Kind, c.result.Kind) << "BLT " << c.number;
    EXPECT_EQ(a.asText(), c.result.asText()) << "BLT " << c.number;
  }
}

// A text with no numbers gives 0 in A and sets only the Z flag.
TEST(UrlBuiltins, AnEmptyResultSetsZ) {
  BuiltinMachine m;
  m.call(69, {S("no digits")});
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.CCR, kFlagZ);
}

// 'x,y' is pushed before 'a,b,c', 1 and the count 2. The call reads the two values just below the
// count, so it picks item 1, which is b. SUB SPP, #3 then drops the arguments and the count,
// leaving 'x,y' one slot above the globals.
TEST(GenericCall, ArgumentsAreReadBelowTheCount) {
  // Values pushed before the call's arguments are not taken for arguments.
  BuiltinMachine m;
  testing::loadProgram(m, "PUSH 'x,y'\nPUSH 'a,b,c'\nPUSH #1\nPUSH #2\nBLT 75\nSUB SPP, #3",
                       BuiltinMachine::kGlobals);
  m.run(2);
  EXPECT_EQ(m.A.Text, "b");
  EXPECT_EQ(m.SP, BuiltinMachine::kGlobals + 1);
}

// With no globals, the only value on the stack is the count itself. BLT 54 still prints exactly
// one line, and that line is empty.
TEST(GenericCall, ACountLargerThanTheStackReadsOnlyTheStack) {
  BuiltinMachine m;
  testing::loadProgram(m, "BLT 54", 0);
  m.push(TValue::integer(1000));
  m.run(2);
  ASSERT_EQ(m.host.printed.size(), 1u);
  EXPECT_EQ(m.host.printed[0], "");
}

}  // namespace
}  // namespace mirabo::script
