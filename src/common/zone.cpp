/*
 * Wraps an ICU time zone as the listings' zone and holds the process-wide choice. find checks a
 * name and builds a zone. setListingZone keeps each built zone for the life of the process and
 * publishes a raw pointer, which listingZone() reads without locking, falling back to
 * kDefaultListingZone.
 */
#include "common/zone.h"

#include <unicode/basictz.h>
#include <unicode/ucal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <atomic>
#include <map>
#include <mutex>

namespace mirabo {

struct ListingZone::Impl {
  std::unique_ptr<icu::TimeZone> tz;
};

ListingZone::ListingZone(std::string name, std::unique_ptr<Impl> impl)
    : name_(std::move(name)), impl_(std::move(impl)) {}
ListingZone::~ListingZone() = default;

std::shared_ptr<const ListingZone> ListingZone::find(const std::string& ianaName) {
  if (ianaName.empty()) return nullptr;
  const icu::UnicodeString id = icu::UnicodeString::fromUTF8(ianaName);
  icu::UnicodeString canonical;
  UBool known = false;
  UErrorCode status = U_ZERO_ERROR;
  // Unknown names are rejected here by the canonical-ID check, because createTimeZone does not
  // fail on them.
  icu::TimeZone::getCanonicalID(id, canonical, known, status);
  if (U_FAILURE(status) || !known) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->tz.reset(icu::TimeZone::createTimeZone(id));
  if (!impl->tz) return nullptr;
  return std::shared_ptr<const ListingZone>(new ListingZone(ianaName, std::move(impl)));
}

int ListingZone::offsetAtWall(std::uint32_t wall) const {
  // The wall time is passed to ICU in instant form, and getOffsetFromLocal reads it as local time.
  const UDate local = static_cast<double>(wall) * 1000.0;
  std::int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  if (auto* basic = dynamic_cast<const icu::BasicTimeZone*>(impl_->tz.get())) {
    basic->getOffsetFromLocal(local, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst,
                              status);
  } else {
    // With the local flag set to true, getOffset also reads the time as wall-clock time.
    impl_->tz->getOffset(local, true, raw, dst, status);
  }
  // On failure the offset is 0, so the wall time is treated as UTC.
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

std::uint32_t ListingZone::wallAt(std::int64_t unixSeconds) const {
  std::int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  impl_->tz->getOffset(static_cast<double>(unixSeconds) * 1000.0, false, raw, dst, status);
  // In a zone at UTC+9, unix 0 gives 32400; results are clamped to the unsigned 32-bit range.
  const std::int64_t wall = unixSeconds + (U_FAILURE(status) ? 0 : (raw + dst) / 1000);
  if (wall <= 0) return 0;
  if (wall >= 4294967295LL) return 4294967295u;
  return static_cast<std::uint32_t>(wall);
}

namespace {

// Every zone once chosen stays alive (one per name), so a reference from
// listingZone() never dangles.
std::mutex gZonesMutex;
std::atomic<const ListingZone*> gCurrent{nullptr};

const ListingZone& defaultZone() {
  static const std::shared_ptr<const ListingZone> zone = ListingZone::find(kDefaultListingZone);
  return *zone;
}

}  // namespace

const ListingZone& listingZone() {
  const ListingZone* z = gCurrent.load(std::memory_order_acquire);
  return z ? *z : defaultZone();
}

bool setListingZone(const std::string& ianaName) {
  std::lock_guard<std::mutex> lock(gZonesMutex);
  // Names are keyed exactly as given, so two spellings of one zone make two entries. The mutex
  // guards only this map and the store below it.
  static std::map<std::string, std::shared_ptr<const ListingZone>> made;
  auto it = made.find(ianaName);
  if (it == made.end()) {
    auto zone = ListingZone::find(ianaName);
    if (!zone) return false;
    it = made.emplace(ianaName, std::move(zone)).first;
  }
  // The release pairs with the acquire in listingZone().
  gCurrent.store(it->second.get(), std::memory_order_release);
  return true;
}

}  // namespace mirabo
