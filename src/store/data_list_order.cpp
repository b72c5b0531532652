// Sorting the store, title normalization, the week grid's hour list and
// channel filter.

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "common/collate.h"
#include "common/jtext.h"
#include "common/sjis.h"
#include "store/data_list.h"
#include "store/hour_cache.h"
#include "store/quicksort.h"
#include "store/radix_sort.h"
#include "store/store_index.h"
#include "store/title_keys.h"

namespace mirabo {
namespace {

int sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The comparisons below read Start, End and Mark from a record or from a
// sort entry alike.
template <typename R>
int compareTime(const R& a, const R& b) {
  if (a.Start != b.Start) return a.Start < b.Start ? -1 : 1;
  if (a.End != b.End) return a.End < b.End ? -1 : 1;
  return 0;
}

template <typename R>
int compareMarkHigherFirst(const R& a, const R& b) {
  return sign(static_cast<int>(b.Mark) - static_cast<int>(a.Mark));
}

template <typename R>
int compareDuration(const R& a, const R& b) {
  const std::uint32_t x = a.End - a.Start, y = b.End - b.Start;  // unsigned, wraps
  return x < y ? -1 : x > y ? 1 : 0;
}

int compareRanks(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// One record as a sort sees it: what the comparisons read, copied out of
// the slot, so that the sort works on one compact array. Channels compare
// by rank among the store's channel names; titles by their keys, or by
// rank where the titles were ranked first.
struct SortEntry {
  std::uint32_t Start, End;
  std::uint32_t channel;
  std::uint32_t title = 0;
  std::uint8_t Mark;
  const std::string* titleKey;
  std::size_t pos;  // the slot's position before the sort
};

// Ranks the entries' title keys (equal keys share a rank): for sorting by
// title, where every comparison would otherwise compare two keys.
void rankTitles(std::vector<SortEntry>& entries) {
  std::unordered_map<const std::string*, std::uint32_t> ranks;
  for (const SortEntry& e : entries) ranks.emplace(e.titleKey, 0);
  std::vector<const std::string*> keys;
  keys.reserve(ranks.size());
  for (const auto& known : ranks) keys.push_back(known.first);
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && *keys[i] != *keys[i - 1]) ++rank;
    ranks[keys[i]] = rank;
  }
  for (SortEntry& e : entries) e.title = ranks[e.titleKey];
}

// Collation keys of one sort run, made on first use and shared by equal
// texts, so each distinct text goes through ICU once; each record finds its
// key through its slot position after the first lookup.
class KeyCache {
 public:
  explicit KeyCache(std::size_t slots) : bySlot_(slots, nullptr) {}

  template <typename MakeKey>
  const std::string& get(std::size_t pos, const std::string& text, MakeKey make) {
    const std::string*& known = bySlot_[pos];
    if (!known) {
      auto it = keys_.find(text);
      if (it == keys_.end()) it = keys_.emplace(text, make(text)).first;
      known = &it->second;
    }
    return *known;
  }

 private:
  std::unordered_map<std::string, std::string> keys_;
  std::vector<const std::string*> bySlot_;
};

// The order of sort key Key (-1: any unknown key, under which all are
// equal) over the entries of slots whose positions are those of before
// the sort (descriptions are read through them). The key is a template
// argument so that each comparison goes straight to its fields.
template <int Key>
class RecordOrder {
 public:
  RecordOrder(const std::vector<std::unique_ptr<StoreSlot>>& slots, bool descending)
      : slots_(slots), descending_(descending), descriptions_(Key == 6 ? slots.size() : 0) {}

  int operator()(const SortEntry& a, const SortEntry& b) {
    const int p = primary(a, b);
    if (p != 0) return descending_ ? -p : p;
    return ties(a, b);
  }

 private:
  using Entry = SortEntry;

  static int channel(const Entry& a, const Entry& b) { return compareRanks(a.channel, b.channel); }
  int title(const Entry& a, const Entry& b) const {
    if (titlesRanked_) return compareRanks(a.title, b.title);
    if (a.titleKey == b.titleKey) return 0;
    return sign(a.titleKey->compare(*b.titleKey));
  }
  int description(const Entry& a, const Entry& b) {
    return sign(descriptions_.get(a.pos, slots_[a.pos]->info.Description, localeSortKey)
                    .compare(descriptions_.get(b.pos, slots_[b.pos]->info.Description, localeSortKey)));
  }

  int primary(const Entry& a, const Entry& b) {
    switch (Key) {
      case 0: return compareMarkHigherFirst(a, b);
      case 1: return channel(a, b);
      case 2:
      case 3: return compareTime(a, b);
      case 4: return compareDuration(a, b);
      case 5: return title(a, b);
      case 6: return description(a, b);
      default: return 0;
    }
  }

  int ties(const Entry& a, const Entry& b) {
    int r = 0;
    switch (Key) {
      case 1:
        if ((r = compareTime(a, b))) return r;
        return title(a, b);
      case 2:
      case 3:
        if ((r = compareMarkHigherFirst(a, b))) return r;
        if ((r = channel(a, b))) return r;
        return title(a, b);
      case 5:
        if ((r = compareTime(a, b))) return r;
        return channel(a, b);
      case 0:
      case 4:
      case 6:
        if ((r = compareTime(a, b))) return r;
        if ((r = channel(a, b))) return r;
        return title(a, b);
      default: return 0;
    }
  }

  const std::vector<std::unique_ptr<StoreSlot>>& slots_;
  bool descending_;
  static constexpr bool titlesRanked_ = Key == 5;  // Sort ranks them for this key
  KeyCache descriptions_;
};

// The order by time, ascending (the store's own order, which every save
// asks for), found without the quicksort: a radix sort by start, end, mark
// and channel, then each run that ties on all four sorted by title. When no
// two entries tie on all five, there is only one sorted order, the one the
// quicksort gives too. When two do, where they end up is the quicksort's
// own doing: false then, the entries left as they were.
template <int Key>
bool orderByTime(std::vector<SortEntry>& order, RecordOrder<Key>& compare) {
  std::vector<RadixItem> items;
  items.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const SortEntry& e = order[i];
    if (e.channel >= (1u << 24)) return false;
    items.push_back({std::uint64_t{e.Start} << 32 | e.End, (255u - e.Mark) << 24 | e.channel,
                     static_cast<std::uint32_t>(i)});
  }
  radixSort(items);
  std::vector<SortEntry> sorted;
  sorted.reserve(order.size());
  for (const RadixItem& x : items) sorted.push_back(order[x.index]);
  const auto before = [&](const SortEntry& a, const SortEntry& b) { return compare(a, b) < 0; };
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t end = i + 1;
    while (end < sorted.size() && items[end].sameKey(items[i])) ++end;
    if (end - i > 1) {
      const auto run = sorted.begin() + static_cast<std::ptrdiff_t>(i);
      std::sort(run, run + static_cast<std::ptrdiff_t>(end - i), before);
      for (std::size_t k = i + 1; k < end; ++k)
        if (!before(sorted[k - 1], sorted[k])) return false;
    }
    i = end;
  }
  order = std::move(sorted);
  return true;
}

// Sorts the entries by key Key; false, leaving them, when they already are
// in strictly ascending order (what the quicksort would leave them as; a
// saved log loads that way, so the check saves the sort).
template <int Key>
bool orderEntries(std::vector<SortEntry>& order, const std::vector<std::unique_ptr<StoreSlot>>& slots,
                  bool descending) {
  RecordOrder<Key> compare(slots, descending);
  bool strictlyAscending = true;
  for (std::size_t i = 1; i < order.size() && strictlyAscending; ++i)
    strictlyAscending = compare(order[i - 1], order[i]) < 0;
  if (strictlyAscending) return false;
  if constexpr (Key == 2 || Key == 3)
    if (!descending && orderByTime(order, compare)) return true;
  quickSort(order, compare);
  return true;
}

bool orderEntriesBy(int key, std::vector<SortEntry>& order,
                    const std::vector<std::unique_ptr<StoreSlot>>& slots, bool descending) {
  switch (key) {
    case 0: return orderEntries<0>(order, slots, descending);
    case 1: return orderEntries<1>(order, slots, descending);
    case 2: return orderEntries<2>(order, slots, descending);
    case 3: return orderEntries<3>(order, slots, descending);
    case 4: return orderEntries<4>(order, slots, descending);
    case 5: return orderEntries<5>(order, slots, descending);
    case 6: return orderEntries<6>(order, slots, descending);
    default: return orderEntries<-1>(order, slots, descending);
  }
}

bool startsWithSharp(std::string_view s) { return !s.empty() && s[0] == '#'; }

// The week grid shows all channels when the filter is empty; when its first
// line is "予約・注目" it shows marked programs (★ ☆ ■) too; and it shows the
// listed channels, letter case ignored.
bool passesWeekFilter(const std::vector<std::string>& filter,
                      const std::unordered_set<std::uint32_t>& wanted, const StoreSlot& s) {
  static const std::string kMarkedToo = sj("予約・注目");
  if (filter.empty() || wanted.count(s.channelClass)) return true;
  return filter.front() == kMarkedToo && s.info.Mark >= kMarkAttention &&
         s.info.Mark <= kMarkReserved;
}

}  // namespace

void TDataList::Sort(int key) {
  SortKey = key;
  if (items_.empty()) return;
  currentTitleKeys();
  const std::vector<std::uint32_t> channelRanks = classes_->nameRanks();
  std::vector<SortEntry> order;
  order.reserve(items_.size());
  // The slots lie scattered over the heap: the two parts of a slot that
  // are read are asked for a few slots ahead.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i + kAhead < items_.size()) {
      const StoreSlot* ahead = items_[i + kAhead].get();
      __builtin_prefetch(&ahead->info.Start);
      __builtin_prefetch(&ahead->titleKey);
    }
    const StoreSlot& s = *items_[i];
    order.push_back(SortEntry{s.info.Start, s.info.End, channelRanks[s.channelName], 0, s.info.Mark,
                              s.titleKey, s.pos});
  }
  if (key == 5) rankTitles(order);
  if (!orderEntriesBy(key, order, items_, SortDescending)) return;
  // The slots themselves move only now.
  StoreObserver* o = partObserver();
  if (o) o->storeAboutToReorder();
  std::vector<std::unique_ptr<StoreSlot>> sorted;
  sorted.reserve(items_.size());
  for (const SortEntry& e : order) sorted.push_back(std::move(items_[e.pos]));
  items_ = std::move(sorted);
  renumber(0);
  if (o) o->storeReordered();
}

void TDataList::SortDefault() {
  SortDescending = false;
  Sort(2);
}

std::string TDataList::NormalizeTitle(const std::string& title) const {
  std::string scratch;
  return std::string(normalizedTitle(title, scratch));
}

// Cutting the number, a prefix and the episode part only narrows the text;
// only a wide sharp, which becomes '#', needs a copy.
std::string_view TDataList::normalizedTitle(const std::string& title, std::string& scratch) const {
  static const std::string kWideSharp = sj("＃"), kWideBlank = sj("　");
  std::string_view s = title;
  if (const std::size_t at = findSjis(s, kWideSharp); at != std::string::npos) {
    scratch = title;
    scratch.replace(at, kWideSharp.size(), 1, '#');
    s = scratch;
  }
  if (startsWithSharp(s)) {
    std::size_t i = 1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    for (;;) {
      if (i < s.size() && s[i] == ' ')
        ++i;
      else if (s.compare(i, kWideBlank.size(), kWideBlank) == 0)
        i += kWideBlank.size();
      else
        break;
    }
    s.remove_prefix(i);
  }
  for (auto cut = TitleCuts.rbegin(); cut != TitleCuts.rend(); ++cut) {
    if (cut->empty() || !s.starts_with(*cut)) continue;
    std::size_t i = cut->size();
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
    s.remove_prefix(i);
    break;
  }
  if (const std::size_t at = s.find('#'); at != std::string::npos && at > 0) s = s.substr(0, at);
  return s;
}

void TDataList::keyTitle(StoreSlot& s) {
  std::string scratch;
  s.titleKey = &titleKeys_->of(normalizedTitle(s.info.Title, scratch));
}

// The keys follow the title cuts however they were changed (SetTitleCuts or
// the list itself); a table grown far past the records starts afresh.
void TDataList::currentTitleKeys() {
  const bool fresh = titleKeys_->oversized(items_.size());
  if (titleKeys_->keyedWith(TitleCuts) && !fresh) return;
  if (fresh) titleKeys_->clear();
  for (auto& s : items_) keyTitle(*s);
  titleKeys_->setKeyedWith(TitleCuts);
}

int TDataList::CompareTitles(const std::string& a, const std::string& b) const {
  return compareLocale(NormalizeTitle(a), NormalizeTitle(b));
}

// --- week grid -------------------------------------------------------------

std::unordered_set<std::uint32_t> TDataList::filterClasses() {
  std::unordered_set<std::uint32_t> wanted;
  for (const std::string& name : ChannelFilter) wanted.insert(classes_->of(name));
  return wanted;
}

// The same test as the grid's, so the count matches what the grid can show.
int TDataList::FilteredCount() {
  if (ChannelFilter.empty()) return Count();
  const std::unordered_set<std::uint32_t> wanted = filterClasses();
  int n = 0;
  for (const auto& s : items_) n += passesWeekFilter(ChannelFilter, wanted, *s) ? 1 : 0;
  return n;
}

void TDataList::BuildHourList(std::uint32_t hourStart) {
  HourStart = hourStart;
  HourList = HourEntries(hourStart);
}

const std::vector<TDataList::HourEntry>& TDataList::HourEntries(std::uint32_t hourStart) {
  HourCache& c = *hours_;
  if (!c.current(version_, ChannelFilter, TitleCuts)) {
    if (c.version != version_) {
      c.buckets.clear();
      for (const auto& s : items_)
        c.buckets[s->info.Start - s->info.Start % HourCache::kHour].push_back(int(s->pos));
      c.version = version_;
    }
    c.lists.clear();
    c.filter = ChannelFilter;
    c.titleCuts = TitleCuts;
  }
  auto it = c.lists.find(hourStart);
  if (it == c.lists.end()) it = c.lists.emplace(hourStart, makeHourList(hourStart)).first;
  return it->second;
}

// From the one or two buckets the hour overlaps; the channels' collation
// keys are made only for the few entries whose marks and times tie.
std::vector<TDataList::HourEntry> TDataList::makeHourList(std::uint32_t hourStart) {
  HourCache& c = *hours_;
  currentTitleKeys();
  const std::unordered_set<std::uint32_t> wanted = filterClasses();
  std::vector<const StoreSlot*> found;
  const std::uint32_t first = hourStart - hourStart % HourCache::kHour;
  for (std::uint32_t bucket : {first, first + HourCache::kHour}) {
    if (bucket != first && hourStart == first) break;
    auto b = c.buckets.find(bucket);
    if (b == c.buckets.end()) continue;
    for (int pos : b->second) {
      const StoreSlot& s = slot(pos);
      if (s.info.Start < hourStart || s.info.Start - hourStart >= HourCache::kHour) continue;
      if (passesWeekFilter(ChannelFilter, wanted, s)) found.push_back(&s);
    }
  }
  auto channelKey = [&c](const std::string& channel) -> const std::string& {
    auto k = c.channelKeys.find(channel);
    if (k == c.channelKeys.end()) k = c.channelKeys.emplace(channel, localeSortKey(channel)).first;
    return k->second;
  };
  std::stable_sort(found.begin(), found.end(), [&](const StoreSlot* a, const StoreSlot* b) {
    if (int r = compareMarkHigherFirst(a->info, b->info)) return r < 0;
    if (int r = compareTime(a->info, b->info)) return r < 0;
    if (int r = channelKey(a->info.Channel).compare(channelKey(b->info.Channel))) return r < 0;
    return *a->titleKey < *b->titleKey;
  });
  std::vector<HourEntry> list;
  list.reserve(found.size());
  for (const StoreSlot* s : found) {
    const TDataInfo& r = s->info;
    char time[8];
    std::snprintf(time, sizeof time, "%02u:%02u", (r.Start % 86400) / 3600, (r.Start % 3600) / 60);
    list.push_back({markSymbol(r.Mark) + time + " " + r.Title, static_cast<int>(s->pos)});
  }
  return list;
}

}  // namespace mirabo
