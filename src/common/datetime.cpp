/*
 * Converts between program seconds, date-time day values and calendar dates, and supplies the
 * process-wide "now". Day arithmetic goes through daysFromCivil and civilFromDays, which count
 * days from 1970-01-01; broadcastDay and wallClockText build on them. currentClock returns an
 * installed clock or, by default, a SystemClock, which reads the machine time through
 * listingZone().
 */
#include "common/datetime.h"

#include "common/zone.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace mirabo {

double secondsToDateTime(std::uint32_t seconds) {
  if (seconds == 0) return 0.0;
  return static_cast<double>(seconds) / kSecondsPerDay + kUnixEpochDay;
}

std::uint32_t dateTimeToSeconds(double value) {
  if (value == 0.0 || std::isnan(value)) return 0;
  // Adding 0.5 before flooring rounds to the nearest second: 25569.5 gives 43200, which is
  // 1970-01-01 12:00.
  double s = std::floor((value - kUnixEpochDay) * kSecondsPerDay + 0.5);
  if (s <= 0) return 0;
  if (s >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(s);
}

std::int64_t broadcastDay(std::uint32_t seconds) {
  std::int64_t s = seconds;
  // seconds is unsigned, so the remainder is the time of day; 90000 (1970-01-02 01:00) falls
  // before 04:00, drops to 3600 and yields day 25569.
  if (s % kSecondsPerDay < kBroadcastDayStart) s -= kSecondsPerDay;
  return s / kSecondsPerDay + static_cast<std::int64_t>(kUnixEpochDay);
}

// Howard Hinnant's civil-date algorithms.
std::int64_t daysFromCivil(int y, int m, int d) {
  // Years are counted from March so the leap day is the last day of the year and the day-of-year
  // formula needs no leap test.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  // The era is found by rounding toward negative infinity, so negative day counts still land in
  // the right 400-year cycle.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::int64_t wallSeconds(int year, int month, int day, int hour, int minute, int second) {
  return daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// Program times are the listings' wall-clock times, so "now" is too: past
// programs and "today" follow the listings whatever zone the machine is in.
std::uint32_t SystemClock::nowSeconds() const {
  return listingZone().wallAt(static_cast<std::int64_t>(std::time(nullptr)));
}

namespace {
const SystemClock kSystemClock;
std::atomic<const Clock*> gClock{nullptr};
}  // namespace

const Clock& currentClock() {
  // The acquire pairs with the release in setCurrentClock. The pointer is stored as given, so the
  // caller must keep an installed clock alive until it is replaced.
  const Clock* c = gClock.load(std::memory_order_acquire);
  return c ? *c : kSystemClock;
}

void setCurrentClock(const Clock* clock) { gClock.store(clock, std::memory_order_release); }

std::string wallClockText(std::uint32_t seconds, bool withSeconds) {
  // 90061 seconds gives day 1 with 3661 seconds left over, printed as "1970-01-02 01:01:01".
  const CivilDate d = civilFromDays(seconds / kSecondsPerDay);
  const unsigned rest = seconds % kSecondsPerDay;
  char buf[32];
  if (withSeconds)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02u:%02u:%02u", d.year, d.month, d.day,
                  rest / 3600, rest % 3600 / 60, rest % 60);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02u:%02u", d.year, d.month, d.day, rest / 3600,
                  rest % 3600 / 60);
  return buf;
}

}  // namespace mirabo
