#pragma once
// Indexes of the program store. They link to the store's slots and
// are kept exact by the store under every change (append, overwrite,
// deletion, sorting, clearing).
//
// - airings: (Start, channel identity) -> slots, to find the record that an
//   added record replaces (same start, same title and channel, letter case
//   ignored in the locale's way);
// - programs: (ChannelNo, Title bytes) -> slots, to visit the other airings
//   of a program when a mark spreads.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/slot_map.h"

#include "store/data_info.h"

namespace mirabo {

struct StoreSlot {
  TDataInfo info;
  std::size_t pos = 0;            // position in the store's current order
  std::uint32_t channelClass = 0; // equal for channel names equal without case
  std::uint32_t channelName = 0;  // the channel name's spelling (ChannelClasses)
  const std::string* titleKey = nullptr;  // the normalized title's collation key (TitleKeys)
  // Links of the two index chains this slot sits in.
  StoreSlot* airingPrev = nullptr;
  StoreSlot* airingNext = nullptr;
  StoreSlot* programPrev = nullptr;
  StoreSlot* programNext = nullptr;
};

// What ChannelClasses knows of a channel name.
struct ChannelIds {
  std::uint32_t cls;   // equal for names the locale's case-insensitive order calls equal
  std::uint32_t name;  // the spelling: 0, 1, 2, ... in the order first seen
};

// Numbers channel names so that names the locale's case-insensitive order
// calls equal get the same class, and numbers each spelling. Names are few;
// each distinct spelling goes through ICU once for its class and once,
// when a sort first ranks it, for its sort key.
class ChannelClasses {
 public:
  ChannelIds ids(const std::string& channel);
  std::uint32_t of(const std::string& channel) { return ids(channel).cls; }
  // Each spelling's rank in the locale's case-sensitive order
  // (compareLocale), by spelling number.
  std::vector<std::uint32_t> nameRanks();
  void clear();

 private:
  std::unordered_map<std::string, ChannelIds> byName_;
  std::unordered_map<std::string, std::uint32_t> byKey_;
  std::vector<const std::string*> names_;  // the spellings by number
  std::vector<std::string> sortKeys_;      // their localeSortKey, as far as made
  // The name asked for last: a script stores a channel's programs one
  // after another.
  const std::string* lastName_ = nullptr;
  ChannelIds lastIds_{};
};

// Title equality of the locale's case-insensitive order, with the cheap
// cases (equal bytes, equal but for ASCII letter case) decided without ICU.
bool titlesEqualNoCase(const std::string& a, const std::string& b);

class StoreIndex {
 public:
  void insert(StoreSlot* s);
  void erase(StoreSlot* s);
  void clear();

  // The first slot in store order with this start, channel and title.
  StoreSlot* findAiring(std::uint32_t start, std::uint32_t channelClass,
                        const std::string& title) const;

  // Slots with the same ChannelNo and Title bytes as `r` (r included),
  // in no particular order.
  template <typename F>
  void forEachSameProgram(const StoreSlot& r, F f) const {
    for (StoreSlot* p = programs_.find(programKey(r.info)); p; p = p->programNext)
      if (p->info.ChannelNo == r.info.ChannelNo && p->info.Title == r.info.Title) f(*p);
  }

  // Room for this many slots without rehashing.
  void reserve(std::size_t slots);

  // Removes a slot from the programs index only (before its ChannelNo or
  // Title changes) and puts it back afterwards.
  void eraseProgram(StoreSlot* s);
  void insertProgram(StoreSlot* s);

 private:
  static std::uint64_t airingKey(std::uint32_t start, std::uint32_t channelClass) {
    return (static_cast<std::uint64_t>(start) << 32) | channelClass;
  }
  static std::uint64_t programKey(const TDataInfo& info);

  // Key -> first slot of a chain linked through the slots themselves, so
  // adding and removing a slot allocates nothing beyond the key's entry.
  SlotMap airings_;
  SlotMap programs_;
};

}  // namespace mirabo
