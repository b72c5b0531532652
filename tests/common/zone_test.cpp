// The listings' zone: offsets for wall-clock times of named zones, whatever
// zone the machine is set to, and "now" read in the listings' zone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/datetime.h"
#include "common/zone.h"

namespace mirabo {
namespace {

std::uint32_t at(int y, int mo, int d, int h, int mi) {
  return static_cast<std::uint32_t>(wallSeconds(y, mo, d, h, mi, 0));
}

// Sets TZ for one scope and puts the old value back.
class MachineZone {
 public:
  explicit MachineZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~MachineZone() {
    if (had_) ::setenv("TZ", old_.c_str(), 1); else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(ListingZone, OffsetsOfWallTimesDoNotDependOnTheMachine) {
  struct Case {
    const char* zone;
    std::uint32_t wall;
    int offset;
  } cases[] = {
      {"Asia/Tokyo", at(2026, 12, 14, 4, 0), 9 * 3600},
      {"Asia/Tokyo", at(2026, 7, 1, 23, 59), 9 * 3600},
      {"UTC", at(2026, 7, 1, 12, 0), 0},
      {"America/New_York", at(2026, 1, 15, 20, 0), -5 * 3600},
      {"America/New_York", at(2026, 7, 15, 20, 0), -4 * 3600},
      // Repeated hour: the first reading (still daylight time).
      {"America/New_York", at(2026, 11, 1, 1, 30), -4 * 3600},
      // Skipped hour: the offset before the change.
      {"America/New_York", at(2026, 3, 8, 2, 30), -5 * 3600},
      {"Asia/Kolkata", at(2026, 5, 1, 9, 0), 5 * 3600 + 1800},
  };
  for (const char* machine : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
    MachineZone tz(machine);
    for (const Case& c : cases) {
      const auto zone = ListingZone::find(c.zone);
      ASSERT_TRUE(zone) << c.zone;
      EXPECT_EQ(zone->offsetAtWall(c.wall), c.offset) << c.zone << " on a machine in " << machine;
    }
  }
}

TEST(ListingZone, InstantsBecomeWallTimes) {
  const auto tokyo = ListingZone::find("Asia/Tokyo");
  const auto ny = ListingZone::find("America/New_York");
  // 2026-12-13 19:00 UTC
  const std::int64_t instant = at(2026, 12, 13, 19, 0);
  EXPECT_EQ(tokyo->wallAt(instant), at(2026, 12, 14, 4, 0));
  EXPECT_EQ(ny->wallAt(instant), at(2026, 12, 13, 14, 0));
}

TEST(ListingZone, UnknownNamesAreRefused) {
  for (const char* name : {"", "Asia/Tokio", "+0900", "Not/AZone", "Asia"})
    EXPECT_FALSE(ListingZone::find(name)) << name;
  const std::string before = listingZone().name();
  EXPECT_FALSE(setListingZone("Asia/Tokio"));
  EXPECT_EQ(listingZone().name(), before);
}

// The machine's clock is read in the listings' zone: on a machine set to
// UTC, "now" is still Japan's wall-clock time.
TEST(ListingZone, SystemClockReadsTheListingZone) {
  MachineZone tz("UTC");
  ASSERT_TRUE(setListingZone("Asia/Tokyo"));
  const std::int64_t utc = std::time(nullptr);
  const std::int64_t now = SystemClock().nowSeconds();
  EXPECT_GE(now - utc, 9 * 3600);
  EXPECT_LE(now - utc, 9 * 3600 + 2);  // the seconds between the two reads
  ASSERT_TRUE(setListingZone("UTC"));
  const std::int64_t nowUtc = SystemClock().nowSeconds();
  EXPECT_LE(nowUtc - utc, 2);
  EXPECT_TRUE(setListingZone(kDefaultListingZone));
}

}  // namespace
}  // namespace mirabo
