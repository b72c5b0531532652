/*
 * Keeps two indexes of store slots, one by an airing key from start time and channel class and one
 * by a program key from title and channel number. Each is a SlotMap from a key to the head of a
 * doubly linked chain threaded through the slot's own members. link puts a slot at the head of its
 * chain; unlink takes it out and moves or erases the map entry when it was the head.
 * ChannelClasses hands out ids per channel name, and names with the same case-free sort key share
 * one class.
 */
#include "store/store_index.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "common/collate.h"
#include "common/sjis.h"

namespace mirabo {
namespace {

using Chain = SlotMap;

// Chains are doubly linked through two members of the slot.
template <StoreSlot* StoreSlot::*Prev, StoreSlot* StoreSlot::*Next>
void link(Chain& map, std::uint64_t key, StoreSlot* s) {
  StoreSlot*& head = map.at(key);
  s->*Prev = nullptr;
  s->*Next = head;
  if (head) head->*Prev = s;
  head = s;
}

template <StoreSlot* StoreSlot::*Prev, StoreSlot* StoreSlot::*Next>
void unlink(Chain& map, std::uint64_t key, StoreSlot* s) {
  if (s->*Next) (s->*Next)->*Prev = s->*Prev;
  if (s->*Prev) {
    (s->*Prev)->*Next = s->*Next;
  } else if (map.find(key) == s) {
    if (s->*Next)
      map.at(key) = s->*Next;
    else
      map.erase(key);
  }
  s->*Prev = s->*Next = nullptr;
}

}  // namespace

ChannelIds ChannelClasses::ids(const std::string& channel) {
  // A repeat of the last name looked up returns the cached ids without a map lookup.
  if (lastName_ && *lastName_ == channel) return lastIds_;
  auto known = byName_.find(channel);
  if (known == byName_.end()) {
    const auto id = static_cast<std::uint32_t>(byKey_.size());
    // emplace keeps an existing entry, so a name whose case-free key is already known takes that
    // key's class: the first name gets class 0 and id 0, and a second name differing only in case
    // gets class 0 and id 1.
    const std::uint32_t cls = byKey_.emplace(localeSortKeyNoCase(channel), id).first->second;
    known = byName_.emplace(channel, ChannelIds{cls, static_cast<std::uint32_t>(names_.size())}).first;
    names_.push_back(&known->first);
  }
  lastName_ = &known->first;
  lastIds_ = known->second;
  return lastIds_;
}

std::vector<std::uint32_t> ChannelClasses::nameRanks() {
  while (sortKeys_.size() < names_.size()) sortKeys_.push_back(localeSortKey(*names_[sortKeys_.size()]));
  std::vector<std::uint32_t> byRank(names_.size());
  std::iota(byRank.begin(), byRank.end(), 0u);
  std::sort(byRank.begin(), byRank.end(), [&](std::uint32_t a, std::uint32_t b) { return sortKeys_[a] < sortKeys_[b]; });
  std::vector<std::uint32_t> ranks(names_.size());
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < byRank.size(); ++i) {
    // Equal keys share a rank and ranks stay dense: keys a, b, b, c give ranks 0, 1, 1, 2.
    if (i > 0 && sortKeys_[byRank[i]] != sortKeys_[byRank[i - 1]]) ++rank;
    ranks[byRank[i]] = rank;
  }
  return ranks;
}

void ChannelClasses::clear() {
  byName_.clear();
  byKey_.clear();
  names_.clear();
  sortKeys_.clear();
  lastName_ = nullptr;
}

bool titlesEqualNoCase(const std::string& a, const std::string& b) {
  // The byte and plain case-free checks run first; the locale comparison runs only when both fail.
  if (a == b || equalsNoCase(a, b)) return true;
  return compareLocaleNoCase(a, b) == 0;
}

std::uint64_t StoreIndex::programKey(const TDataInfo& info) {
  const std::uint64_t h = std::hash<std::string>{}(info.Title);
  // Different titles or channels can give the same key, so one program chain may hold slots of
  // several programs.
  return h ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(info.ChannelNo)) * 0x9E3779B97F4A7C15ull);
}

void StoreIndex::insert(StoreSlot* s) {
  link<&StoreSlot::airingPrev, &StoreSlot::airingNext>(airings_, airingKey(s->info.Start, s->channelClass), s);
  insertProgram(s);
}

void StoreIndex::erase(StoreSlot* s) {
  unlink<&StoreSlot::airingPrev, &StoreSlot::airingNext>(airings_, airingKey(s->info.Start, s->channelClass), s);
  eraseProgram(s);
}

void StoreIndex::insertProgram(StoreSlot* s) {
  link<&StoreSlot::programPrev, &StoreSlot::programNext>(programs_, programKey(s->info), s);
}

void StoreIndex::eraseProgram(StoreSlot* s) {
  unlink<&StoreSlot::programPrev, &StoreSlot::programNext>(programs_, programKey(s->info), s);
}

void StoreIndex::clear() {
  airings_.clear();
  programs_.clear();
}

void StoreIndex::reserve(std::size_t slots) {
  airings_.reserve(slots);
  programs_.reserve(slots);
}

StoreSlot* StoreIndex::findAiring(std::uint32_t start, std::uint32_t channelClass,
                                  const std::string& title) const {
  StoreSlot* first = nullptr;
  for (StoreSlot* s = airings_.find(airingKey(start, channelClass)); s; s = s->airingNext)
    if ((!first || s->pos < first->pos) && titlesEqualNoCase(s->info.Title, title)) first = s;
  return first;
}

}  // namespace mirabo
