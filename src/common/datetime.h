#pragma once
// Program times are unsigned seconds since 1970-01-01 00:00 of local
// wall-clock time (no zone). Date-time values count days since 1899-12-30
// with the time as a fraction (25569 is 1970-01-01). 0 maps to 0 both ways.

#include <cstdint>
#include <string>

namespace mirabo {

inline constexpr double kUnixEpochDay = 25569.0;
inline constexpr std::int64_t kSecondsPerDay = 86400;
inline constexpr std::int64_t kBroadcastDayStart = 4 * 3600;  // 04:00

// seconds / 86400 + 25569; 0 gives 0.
double secondsToDateTime(std::uint32_t seconds);
// (value - 25569) * 86400 rounded to the nearest second; 0 gives 0.
// Values before 1970 or past the 32-bit range are clamped.
std::uint32_t dateTimeToSeconds(double value);

// The broadcast day (whole date-time day number) of a time: times before
// 04:00 belong to the previous calendar day.
std::int64_t broadcastDay(std::uint32_t seconds);

struct CivilDate {
  int year, month, day;
};
// Days since 1970-01-01 for a proleptic Gregorian date and back.
std::int64_t daysFromCivil(int year, int month, int day);
CivilDate civilFromDays(std::int64_t days);

// "YYYY-MM-DD hh:mm", with ":ss" when `withSeconds`, for wall-clock seconds.
std::string wallClockText(std::uint32_t seconds, bool withSeconds = false);

// Seconds for a wall-clock date and time (no zone applied).
std::int64_t wallSeconds(int year, int month, int day, int hour, int minute, int second);

// A source of "now" as local wall-clock seconds. Injectable so tests can fix
// the time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t nowSeconds() const = 0;
};

// The machine's clock, read in listingZone() (common/zone.h), not its own zone.
class SystemClock final : public Clock {
 public:
  std::uint32_t nowSeconds() const override;
};

// A clock that always shows the same time.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::uint32_t s) : seconds_(s) {}
  std::uint32_t nowSeconds() const override { return seconds_; }
  void set(std::uint32_t s) { seconds_ = s; }

 private:
  std::uint32_t seconds_;
};

// The process-wide clock: the system clock unless a test installs another.
const Clock& currentClock();
void setCurrentClock(const Clock* clock);  // nullptr restores the system clock
inline std::uint32_t nowLocalSeconds() { return currentClock().nowSeconds(); }

}  // namespace mirabo
