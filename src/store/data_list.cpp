// The program store: records, marks, adding, deleting and the range.

#include "store/data_list.h"

#include <algorithm>
#include <stdexcept>

#include "common/collate.h"
#include "common/datetime.h"
#include "common/sjis.h"
#include "store/hour_cache.h"
#include "store/keyword_match.h"
#include "store/store_index.h"
#include "store/title_keys.h"

namespace mirabo {

// Each helper sits behind a unique_ptr; indexed_ starts true because an empty index matches an
// empty store.
TDataList::TDataList()
    : index_(std::make_unique<StoreIndex>()),
      classes_(std::make_unique<ChannelClasses>()),
      hours_(std::make_unique<HourCache>()),
      titleKeys_(std::make_unique<TitleKeys>()) {}

// Defined here, where the helper types are complete, as unique_ptr's deleter needs them.
TDataList::~TDataList() = default;

// The sink is copied into onMessage_ before being moved into the keyword list; the other order
// would leave onMessage_ empty.
void TDataList::SetMessageSink(MessageSink sink) {
  onMessage_ = sink;
  Keywords.OnMessage = std::move(sink);
}

// The observer is fetched before resetDepth_ rises, so only the outermost reset announces. Leave's
// destructor lowers the depth and sends storeReset even when change throws, keeping the
// announcements paired.
void TDataList::resetAround(const std::function<void()>& change) {
  StoreObserver* o = partObserver();
  if (o) o->storeAboutToReset();
  ++resetDepth_;
  struct Leave {
    TDataList& list;
    StoreObserver* o;
    ~Leave() {
      --list.resetDepth_;
      if (o) o->storeReset();
    }
  } leave{*this, o};
  change();
}

// An empty event and NotifyEnabled false both mean nothing is called.
void TDataList::fire(const StoreEvent& event) {
  if (event && NotifyEnabled) event(*this);
}

StoreSlot& TDataList::slot(int index) const {
  if (!inRange(index))
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<std::size_t>(index)];
}

void TDataList::GetRecord(int index, TDataInfo& out) const { out = slot(index).info; }

const TDataInfo& TDataList::Record(int index) const { return slot(index).info; }

// Unlike Record, an index out of range yields kMarkNone instead of throwing.
std::uint8_t TDataList::GetMark(int index) const {
  return inRange(index) ? slot(index).info.Mark : std::uint8_t{kMarkNone};
}

void TDataList::SetSelected(int index, bool selected) {
  if (inRange(index)) slot(index).info.Selected = selected;
}

void TDataList::ClearSelection() {
  for (auto& s : items_) s->info.Selected = false;
}

int TDataList::SelectedCount() const {
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const auto& s) { return s->info.Selected; }));
}

// --- marks ---------------------------------------------------------------

// A manual mark is stored as it is; any other value falls back to what the
// keywords say. Then the other airings follow.
void TDataList::setMarkRule(StoreSlot& s, std::uint8_t mark) {
  if (isManualMark(mark)) {
    s.info.Mark = mark;
    // reservedSeen_ is only ever raised here and in place and Add; Clear alone lowers it.
    reservedSeen_ |= mark == kMarkReserved;
  } else {
    // Match reads the whole record, Mark included, so the old mark is cleared first and cannot
    // carry through the match.
    s.info.Mark = kMarkNone;
    s.info.Mark = Keywords.Match(s.info);
  }
  propagate(s);
  touched();
}

void TDataList::SetMark(int index, std::uint8_t mark) {
  // A mark equal to the current one returns early: SetMark(i, 1) on a record already marked 1
  // neither re-matches nor fires.
  if (!inRange(index) || slot(index).info.Mark == mark) return;
  setMarkRule(slot(index), mark);
  Modified = true;
  fire(OnMarksChanged);
}

void TDataList::SetMarkSelected(std::uint8_t mark) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    StoreSlot& s = *items_[i];
    if (s.info.Selected && s.info.Mark != mark) {
      setMarkRule(s, mark);
      Modified = true;
    }
  }
  // Fires even when no selected record changed, unlike SetMark.
  fire(OnMarksChanged);
}

// Unlike setMarkRule, the old mark is not cleared before matching and nothing propagates; Modified
// is raised only when some mark actually differs.
void TDataList::ApplyKeywords() {
  const KeywordMatcher& matcher = Keywords.Matcher();
  for (auto& s : items_) {
    const std::uint8_t mark = matcher.match(s->info);
    if (mark != s->info.Mark) Modified = true;
    s->info.Mark = mark;
  }
  touched();
  fire(OnMarksChanged);
}

// The other airings of r's program (same ChannelNo and Title bytes, another
// Start), taken in store order: a recorded or reserved r marks them
// recorded; an unmarked or keyword-marked r becomes recorded from the first
// reserved airing on, and the airings after that one are then marked
// recorded. (A recorded airing asks the keywords again, which give a manual
// mark back unchanged, so it keeps its mark.)
void TDataList::propagate(StoreSlot& r) {
  const std::uint8_t mark = r.info.Mark;
  if (mark == kMarkRecorded || mark == kMarkReserved) {
    indexes().forEachSameProgram(r, [&](StoreSlot& p) {
      if (p.info.Start != r.info.Start && p.info.Mark != kMarkReserved) p.info.Mark = kMarkRecorded;
    });
    return;
  }
  if (mark != kMarkNone && mark != kMarkAttention) return;
  // Without any reserved record there is nothing to follow, so the index walks are skipped.
  if (!reservedSeen_) return;
  // The earliest reserved airing is picked by smallest pos, not by the walk's order. Example: r at
  // pos 5, reserved airings at 3 and 7, an unmarked one at 9: first is 3, r and 9 become recorded,
  // 7 stays reserved.
  const StoreSlot* firstReserved = nullptr;
  indexes().forEachSameProgram(r, [&](StoreSlot& p) {
    if (p.info.Start != r.info.Start && p.info.Mark == kMarkReserved &&
        (!firstReserved || p.pos < firstReserved->pos))
      firstReserved = &p;
  });
  if (!firstReserved) return;
  r.info.Mark = kMarkRecorded;
  indexes().forEachSameProgram(r, [&](StoreSlot& p) {
    if (p.info.Start != r.info.Start && p.pos > firstReserved->pos && p.info.Mark != kMarkReserved)
      p.info.Mark = kMarkRecorded;
  });
}

void TDataList::PropagateAll() {
  // Without a recorded or reserved program no mark can spread.
  if (std::none_of(items_.begin(), items_.end(), [](const auto& s) { return isManualMark(s->info.Mark); }))
    return;
  // Each propagate may change marks of slots visited later in this loop, so results follow store
  // order.
  for (std::size_t i = 0; i < items_.size(); ++i) propagate(*items_[i]);
  touched();
}

bool TDataList::HasEarlierAiring(int index) const {
  if (!inRange(index)) return false;
  const StoreSlot& r = slot(index);
  bool earlier = false;
  // r itself never counts, since its Start is not less than its own.
  indexes().forEachSameProgram(r, [&](StoreSlot& p) { earlier |= p.info.Start < r.info.Start; });
  return earlier;
}

// The indexes are built when first needed after a log load, which appends
// without them: start-up then pays for them only when a script adds.
StoreIndex& TDataList::indexes() const {
  // A const method: the rebuild writes through the mutable indexed_ and the owned index, clearing
  // it first so no stale entries survive.
  if (!indexed_) {
    index_->clear();
    index_->reserve(items_.size());
    for (const auto& s : items_) index_->insert(s.get());
    indexed_ = true;
  }
  return *index_;
}

// --- adding --------------------------------------------------------------

void TDataList::addChannel(const std::string& channel, std::uint32_t cls) {
  // Channels are listed once per class, so the first spelling seen for a class is the one shown.
  if (cls >= listedClasses_.size()) listedClasses_.resize(cls + 1, false);
  if (listedClasses_[cls]) return;
  listedClasses_[cls] = true;
  const std::string key = localeSortKeyNoCase(channel);
  // lower_bound on the keys keeps channels_ sorted; both vectors are inserted at the same offset
  // so they stay parallel.
  const auto at = std::lower_bound(channelKeys_.begin(), channelKeys_.end(), key);
  channels_.insert(channels_.begin() + (at - channelKeys_.begin()), channel);
  channelKeys_.insert(at, key);
}

void TDataList::removeChannel(const std::string& name) {
  const std::uint32_t cls = classes_->of(name);
  // Nothing happens when the class was never listed or when no listed key equals this name's key.
  if (cls >= listedClasses_.size() || !listedClasses_[cls]) return;
  listedClasses_[cls] = false;
  const std::string key = localeSortKeyNoCase(name);
  const auto at = std::lower_bound(channelKeys_.begin(), channelKeys_.end(), key);
  if (at == channelKeys_.end() || *at != key) return;
  channels_.erase(channels_.begin() + (at - channelKeys_.begin()));
  channelKeys_.erase(at);
}

StoreSlot& TDataList::append(TDataInfo&& record, const ChannelIds& channel) {
  return place(std::unique_ptr<StoreSlot>(new StoreSlot{std::move(record)}), channel);
}

StoreSlot& TDataList::place(std::unique_ptr<StoreSlot> s, const ChannelIds& channel) {
  // pos is the current size, so the new slot becomes last and needs no renumbering.
  s->pos = items_.size();
  s->channelClass = channel.cls;
  s->channelName = channel.name;
  reservedSeen_ |= s->info.Mark == kMarkReserved;
  keyTitle(*s);
  const std::uint32_t start = s->info.Start;
  if (items_.empty()) {
    minStart_ = maxStart_ = start;
    startsKnown_ = true;
  } else if (startsKnown_) {
    minStart_ = std::min(minStart_, start);
    maxStart_ = std::max(maxStart_, start);
  }
  // An unbuilt index is left alone; indexes() will build it later from every slot.
  if (indexed_) index_->insert(s.get());
  items_.push_back(std::move(s));
  touched();
  return *items_.back();
}

int TDataList::Add(const TDataInfo& record) {
  if (OnAddRequest) OnAddRequest(record);
  // Excluded records return -1, after OnAddRequest has already seen them.
  if (IsExcluded(record)) return -1;
  const std::uint8_t mark = Keywords.Match(record);
  const ChannelIds channel = classes_->ids(record.Channel);
  const std::uint32_t cls = channel.cls;
  addChannel(record.Channel, cls);
  // indexes() also guarantees index_ is built before it is used directly below.
  StoreSlot* existing = indexes().findAiring(record.Start, cls, record.Title);
  std::size_t result;
  if (existing) {
    TDataInfo incoming = record;
    // A recorded or reserved mark on the stored airing survives the replacement; any other takes
    // the fresh keyword mark.
    incoming.Mark = isManualMark(existing->info.Mark) ? existing->info.Mark : mark;
    // The slot leaves the program index before its fields change and rejoins after, so the index
    // never holds it under outdated fields.
    index_->eraseProgram(existing);
    reservedSeen_ |= incoming.Mark == kMarkReserved;
    existing->info = std::move(incoming);
    existing->channelName = channel.name;  // the same class, perhaps another spelling
    keyTitle(*existing);
    index_->insertProgram(existing);
    propagate(*existing);
    touched();
    result = existing->pos;
    if (StoreObserver* o = partObserver()) o->recordsChanged(int(result), int(result));
  } else {
    StoreObserver* o = partObserver();
    const int row = Count();
    // The new row is announced at Count(), the position place will give it.
    if (o) o->recordsAboutToBeAdded(row, row);
    // The slot's record is copied straight from the caller's.
    auto slot = std::unique_ptr<StoreSlot>(new StoreSlot{record});
    slot->info.Mark = mark;
    StoreSlot& added = place(std::move(slot), channel);
    if (o) o->recordsAdded(row, row);
    propagate(added);
    touched();
    // OnAdd fires only for appended records, not for replaced ones.
    if (OnAdd && NotifyEnabled) OnAdd(*this, added.info);
    result = added.pos;
  }
  // Skipped while Loading.
  if (!Loading) RecomputeRange();
  return static_cast<int>(result);
}

// --- deleting ------------------------------------------------------------

void TDataList::renumber(std::size_t from) {
  constexpr std::size_t kAhead = 8;  // the slots lie scattered: written a few ahead of time
  for (std::size_t i = from; i < items_.size(); ++i) {
    if (i + kAhead < items_.size()) __builtin_prefetch(&items_[i + kAhead]->pos, 1);
    items_[i]->pos = i;
  }
  // touched() marks the order change for Version and the hour cache.
  touched();
}

bool TDataList::removeWhere(const std::function<bool(const TDataInfo&)>& pred) {
  // Rows to remove are flagged first, recording the lowest and highest flagged row and their
  // count. Example: rows 4, 5, 6 give 6-4+1 == 3 and are announced as one block; rows 4 and 6 give
  // 3 != 2 and become a reset.
  std::vector<bool> doomed(items_.size());
  std::size_t first = items_.size(), last = 0, count = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!pred(items_[i]->info)) continue;
    doomed[i] = true;
    first = std::min(first, i);
    last = i;
    ++count;
  }
  if (count == 0) return false;
  auto removeDoomed = [&] {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (doomed[i]) {
        // A removed slot leaves the index before its unique_ptr is dropped, so the index holds no
        // dangling pointer.
        if (indexed_) index_->erase(items_[i].get());
        continue;
      }
      // Compaction keeps the surviving order; slots before first keep their positions, so
      // renumbering starts there.
      items_[kept++] = std::move(items_[i]);
    }
    items_.resize(kept);
    renumber(first);
  };
  // One block of rows is announced as such; scattered rows as a reset.
  StoreObserver* o = partObserver();
  if (last - first + 1 == count) {
    if (o) o->recordsAboutToBeDeleted(int(first), int(last));
    removeDoomed();
    if (o) o->recordsDeleted(int(first), int(last));
  } else {
    resetAround(removeDoomed);
  }
  // The removed slots may have held the earliest or latest start, so the range is rescanned.
  startsKnown_ = false;
  RecomputeRange();
  return true;
}

bool TDataList::Delete(int index) {
  if (!inRange(index)) return false;
  const auto i = static_cast<std::size_t>(index);
  StoreObserver* o = partObserver();
  if (o) o->recordsAboutToBeDeleted(index, index);
  // The index entry goes before the erase destroys the slot.
  if (indexed_) index_->erase(items_[i].get());
  items_.erase(items_.begin() + index);
  renumber(i);
  if (o) o->recordsDeleted(index, index);
  startsKnown_ = false;
  RecomputeRange();
  return true;
}

bool TDataList::DeleteBefore(std::uint32_t seconds) {
  // Compared by End, so a program still running at `seconds` is kept.
  return removeWhere([&](const TDataInfo& r) { return r.End < seconds; });
}

bool TDataList::DeleteTitle(const std::string& title) {
  return removeWhere([&](const TDataInfo& r) { return r.Title == title; });
}

bool TDataList::DeleteChannel(const std::string& name) {
  const bool removed = removeWhere([&](const TDataInfo& r) { return r.Channel == name; });
  // The channel listing is dropped even when no record had that channel.
  removeChannel(name);
  return removed;
}

bool TDataList::DeleteSelected() {
  return removeWhere([](const TDataInfo& r) { return r.Selected; });
}

void TDataList::Clear() {
  resetAround([this] {
    items_.clear();
    titleKeys_->clear();
    index_->clear();
    // An empty index matches the now empty store, so it counts as built.
    indexed_ = true;
    classes_->clear();
    channels_.clear();
    channelKeys_.clear();
    listedClasses_.clear();
    HourList.clear();
    reservedSeen_ = false;
    touched();
    minStart_ = maxStart_ = 0;
    startsKnown_ = true;
  });
  if (!Loading) RecomputeRange();
}

void TDataList::LeaveRecordsToExit() {
  // Reachable from here, the records are not reported as leaked either.
  static auto* const left = new std::vector<std::vector<std::unique_ptr<StoreSlot>>>;
  // Moving into a vector that is never freed keeps the slots alive and reachable; items_ is
  // cleared to leave it empty after the move.
  left->push_back(std::move(items_));
  items_.clear();
}

// --- range ---------------------------------------------------------------

void TDataList::RecomputeRange() {
  // Modified is raised on every call, whether or not the range changed.
  Modified = true;
  if (!startsKnown_) {
    minStart_ = maxStart_ = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const std::uint32_t s = items_[i]->info.Start;
      if (i == 0 || s < minStart_) minStart_ = s;
      if (i == 0 || s > maxStart_) maxStart_ = s;
    }
    startsKnown_ = true;
  }
  std::uint32_t earliest = items_.empty() ? 0 : minStart_;
  std::uint32_t latest = items_.empty() ? 0 : maxStart_;
  // An empty store or an earliest start of 0 falls back to the present time. Example: starts {0,
  // 100} give earliest = now; latest 100 is then below it and becomes now + 7.
  if (earliest == 0) earliest = nowLocalSeconds();
  if (latest < earliest) latest = earliest + 7;
  FirstDay = static_cast<std::uint32_t>(broadcastDay(earliest));
  LastDay = static_cast<std::uint32_t>(broadcastDay(latest));
  fire(OnRangeChanged);
}

}  // namespace mirabo
