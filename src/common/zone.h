#pragma once
// The zone of the listings. Program times are the sites' wall-clock times;
// this zone turns them into instants (XMLTV offsets) and the machine's clock
// into the same wall-clock terms, whatever zone the machine itself is set to.

#include <cstdint>
#include <memory>
#include <string>

namespace mirabo {

inline constexpr const char* kDefaultListingZone = "Asia/Tokyo";

class ListingZone {
 public:
  // nullptr when `ianaName` is not a zone the time zone database knows.
  static std::shared_ptr<const ListingZone> find(const std::string& ianaName);
  ~ListingZone();
  ListingZone(const ListingZone&) = delete;
  ListingZone& operator=(const ListingZone&) = delete;

  const std::string& name() const { return name_; }
  // Seconds east of UTC in force at a wall-clock time of this zone. In a
  // repeated hour the first reading counts; in a skipped hour, the offset
  // before the change.
  int offsetAtWall(std::uint32_t wallSeconds) const;
  // The wall-clock seconds of this zone at an instant (seconds since the
  // Unix epoch, UTC).
  std::uint32_t wallAt(std::int64_t unixSeconds) const;

 private:
  struct Impl;
  explicit ListingZone(std::string name, std::unique_ptr<Impl> impl);
  std::string name_;
  std::unique_ptr<Impl> impl_;
};

// The zone that the system clock's "now" and the exports use; Asia/Tokyo
// until the settings name another. False (and no change) for an unknown name.
const ListingZone& listingZone();
bool setListingZone(const std::string& ianaName);

}  // namespace mirabo
