/*
 * Checks the conversion between day numbers and slash-separated date text, with the clock fixed so
 * that dates written without a full year resolve the same way on every run.
 */
#include "common/date_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/datetime.h"

namespace mirabo {
namespace {

// daysFromCivil counts from 1970/01/01; adding 25569 moves the origin to 1899/12/30, so day(1970,
// 1, 1) is 25569 and day 0 writes as 1899/12/30.
double day(int y, int m, int d) { return static_cast<double>(daysFromCivil(y, m, d)) + 25569; }

class DateText : public ::testing::Test {
 protected:
  void SetUp() override { setCurrentClock(&clock_); }
  // Clearing the pointer matters because clock_ is destroyed with the fixture.
  void TearDown() override { setCurrentClock(nullptr); }
  FixedClock clock_{static_cast<std::uint32_t>(wallSeconds(2024, 6, 15, 12, 0, 0))};
};

TEST_F(DateText, Writing) {
  EXPECT_EQ(formatDateText(0), "1899/12/30");
  EXPECT_EQ(formatDateText(day(2006, 1, 5) + 0.75), "2006/01/05");
  EXPECT_EQ(formatDateText(day(1, 1, 1)), "0001/01/01");
  // Values with no date in range, such as 1e300 or NaN, are written as the date of day 0.
  EXPECT_EQ(formatDateText(1e300), "1899/12/30");
  EXPECT_EQ(formatDateText(std::numeric_limits<double>::quiet_NaN()), "1899/12/30");
}

TEST_F(DateText, Reading) {
  struct Case {
    const char* text;
    double value;
  };
  // Every rejected text reads as 0, the same value that 1899/12/30 reads as.
  const Case cases[] = {
      {"2006/01/05", day(2006, 1, 5)},
      {" 2006/1/5 ", day(2006, 1, 5)},
      {"1899/12/30", 0},
      {"2024/02/29", day(2024, 2, 29)},
      {"12/31", day(2024, 12, 31)},  // month and day: the current year
      {"06/01/05", day(2006, 1, 5)},  // two-digit year: the current century
      {"2023/02/29", 0},
      {"2006/13/01", 0},
      {"2006/00/10", 0},
      {"2006/01/05 10:00", 0},
      {"20060/1/5", 0},
      {"2006-01-05", 0},
      {"", 0},
      {"x", 0},
      {"5", 0},
      {"2006/01/", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(readDateText(c.text), c.value) << c.text;
}

TEST_F(DateText, WrittenFormReadsBackAsTheSameDay) {
  for (double d : {0.0, day(1970, 1, 1), day(2006, 1, 5), day(2099, 12, 31), day(1, 1, 1)})
    EXPECT_EQ(readDateText(formatDateText(d)), d);
}

}  // namespace
}  // namespace mirabo
