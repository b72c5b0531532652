// Date built-ins on the machine: DATEFORMAT and FORMATDATE as generic
// calls with their defaults, and DECODEDATE's pushed slot positions.

#include <gtest/gtest.h>

#include "builtin_harness.h"
#include "common/datetime.h"
#include "common/jtext.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {
namespace {

using harness::BuiltinMachine;
using harness::I;
using harness::S;

// Converts wall-clock parts with wallSeconds and keeps the low 32 bits as a signed script integer.
// This keeps dates after 2038 comparable to what the built-ins return.
std::int32_t at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(wallSeconds(y, mo, d, h, mi, s)));
}

// "Now" is 2006-06-15 12:00.
class DateBuiltins : public ::testing::Test {
 protected:
  // Every date built-in in these tests sees the same "now". TearDown removes the clock so that it
  // does not reach later tests.
  void SetUp() override { setCurrentClock(&clock_); }
  void TearDown() override { setCurrentClock(nullptr); }
  FixedClock clock_{static_cast<std::uint32_t>(at(2006, 6, 15, 12, 0))};
};

struct CallCase {
  std::vector<TValue> args;
  TValue result;
};

TEST_F(DateBuiltins, DateFormat) {
  // BLT 66 is tried with and without a year. When the year is missing, a month later than June
  // takes the year before (2005), while March stays 2006, and a third argument sets the year
  // outright. The missing month in the "*Dh" case comes from the clock, and 午後 turns hour 3 into
  // 15. The "-MDh" case skips the first number, the 8 in ch8.
  const CallCase cases[] = {
      {{S("2006/12/01 21:30:15")}, I(at(2006, 12, 1, 21, 30, 15))},  // default "YMDhns"
      {{S(sj("12月1日 21:30")), S("MDhn")}, I(at(2005, 12, 1, 21, 30))},  // later than now
      {{S(sj("3月1日 21:30")), S("MDhn")}, I(at(2006, 3, 1, 21, 30))},
      {{S(sj("12月1日 21:30")), S("MDhn"), I(2010)}, I(at(2010, 12, 1, 21, 30))},
      {{S(sj("午後 5日 3時")), S("*Dh")}, I(at(2006, 6, 5, 15, 0))},
      {{S(sj("ch8 6/5 3")), S("-MDh")}, I(at(2006, 6, 5, 3, 0))},
      {{S("12:30"), S("YMDhn")}, I(0)},  // too few numbers
      {{S("Tue, 05 Dec 2006 21:00:00 +0900"), S("@CTIME")}, I(at(2006, 12, 5, 21, 0))},
  };
  for (const CallCase& c : cases) {
    BuiltinMachine m;
    const TValue& a = m.call(66, c.args);
    EXPECT_TRUE(a.isInt());
    EXPECT_EQ(a.Number, c.result.Number) << c.args[0].Text;
  }
}

// A number in the text too large for 64 bits throws a ScriptError instead of wrapping around.
TEST_F(DateBuiltins, DateFormatWithANumberBeyond64BitsEndsTheRun) {
  BuiltinMachine m;
  EXPECT_THROW(m.call(66, {S("99999999999999999999999 1 1"), S("YMD")}), ScriptError);
}

TEST_F(DateBuiltins, FormatDate) {
  // In BLT 67, Y, M, D and N pad to full width while y, m, d and h do not. A backslash prints the
  // next letter as it is. Without a pattern the mail-style form with +0900 is used, and 0 is 30
  // Dec 1899.
  const CallCase cases[] = {
      {{I(at(2006, 1, 5, 9, 7)), S("Y/M/D h:N")}, S("2006/01/05 9:07")},
      {{I(at(2006, 1, 5, 9, 7)), S("y-m-d \\h\\H")}, S("6-1-5 hH")},
      {{I(at(2006, 1, 5, 9, 7))}, S("Thu, 5 Jan 2006 09:07:00 +0900")},
      {{I(0), S("@CTIME")}, S("Sat, 30 Dec 1899 00:00:00 +0900")},
      {{I(at(2050, 7, 1, 6, 0)), S("Y/M/D H:N")}, S("2050/07/01 06:00")},  // past 2038
  };
  for (const CallCase& c : cases) {
    BuiltinMachine m;
    EXPECT_EQ(m.call(67, c.args).Text, c.result.Text);
  }
}

// A holds the date and the pushed values are slot numbers followed by the count 7. SUB SPP, #8
// removes all eight pushed values, which returns SP to the first slot above the globals.
TEST_F(DateBuiltins, DecodeDateStoresPartsIntoThePushedSlots) {
  // DECODEDATE(d, y, , dd, h, mi, s, extra) with y, dd, h, mi, s, extra in
  // globals 1..6: the empty position pushes -1 and stores nothing.
  BuiltinMachine m;
  testing::loadProgram(m,
                       "PUSH #1\nPUSH #-1\nPUSH #2\nPUSH #3\nPUSH #4\nPUSH #5\nPUSH #6\n"
                       "PUSH #7\nBLT 91\nSUB SPP, #8",
                       BuiltinMachine::kGlobals);
  for (int g = 1; g <= 6; ++g) m.slot(g) = S("old");
  m.A = I(at(2006, 12, 5, 21, 30, 15));
  m.run(2);
  EXPECT_EQ(m.SP, BuiltinMachine::kGlobals);
  const std::int32_t expected[] = {2006, 5, 21, 30, 15, 0};
  // Slots 1 to 5 get year, day, hour, minute and second. The extra sixth slot gets 0.
  for (int g = 1; g <= 6; ++g) {
    EXPECT_TRUE(m.slotValue(g).isInt()) << g;
    EXPECT_EQ(m.slotValue(g).Number, expected[g - 1]) << "global " << g;
  }
  EXPECT_EQ(m.A.Number, at(2006, 12, 5, 21, 30, 15));  // the date stays in A
}

// Slot numbers -5 and 100 fall outside the 8 globals, so nothing is stored for either of them.
TEST_F(DateBuiltins, DecodeDateIgnoresSlotsOutsideTheGlobals) {
  BuiltinMachine m;
  testing::loadProgram(m, "PUSH #-5\nPUSH #100\nPUSH #2\nBLT 91\nSUB SPP, #3",
                       BuiltinMachine::kGlobals);
  m.A = I(at(2006, 12, 5));
  m.run(2);
  EXPECT_EQ(m.SP, BuiltinMachine::kGlobals);
  EXPECT_TRUE(m.slotValue(100).isZero());
}

}  // namespace
}  // namespace mirabo::script
