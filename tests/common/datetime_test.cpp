/*
 * Checks the conversions between Unix seconds, day numbers and civil dates, the broadcast day, and
 * the replaceable clock.
 */
#include <gtest/gtest.h>

#include "common/datetime.h"

namespace mirabo {
namespace {

TEST(DateTime, SecondsAndDayNumbers) {
  // Zero seconds gives 0.0 rather than 25569, while one day of seconds gives 25570, so zero is
  // handled apart from the epoch.
  EXPECT_EQ(secondsToDateTime(0), 0.0);
  EXPECT_EQ(dateTimeToSeconds(0.0), 0u);
  EXPECT_DOUBLE_EQ(secondsToDateTime(86400), 25570.0);
  const auto s = static_cast<std::uint32_t>(wallSeconds(2006, 1, 5, 9, 7, 0));
  EXPECT_EQ(dateTimeToSeconds(secondsToDateTime(s)), s);
  EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
  const CivilDate d = civilFromDays(daysFromCivil(2024, 2, 29));
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
}

TEST(DateTime, BroadcastDayStartsAtFour) {
  const auto day = daysFromCivil(2006, 1, 5) + 25569;
  EXPECT_EQ(broadcastDay(static_cast<std::uint32_t>(wallSeconds(2006, 1, 5, 4, 0, 0))), day);
  // A second before 04:00 still belongs to the previous broadcast day.
  EXPECT_EQ(broadcastDay(static_cast<std::uint32_t>(wallSeconds(2006, 1, 5, 3, 59, 59))), day - 1);
  EXPECT_EQ(broadcastDay(static_cast<std::uint32_t>(wallSeconds(2006, 1, 5, 23, 59, 0))), day);
}

TEST(DateTime, ClockIsInjectable) {
  FixedClock fixed(12345);
  setCurrentClock(&fixed);
  EXPECT_EQ(nowLocalSeconds(), 12345u);
  // With nullptr the real clock is used again, so the reading is a present-day count of seconds.
  setCurrentClock(nullptr);
  EXPECT_GT(nowLocalSeconds(), 1'700'000'000u);
}

}  // namespace
}  // namespace mirabo
