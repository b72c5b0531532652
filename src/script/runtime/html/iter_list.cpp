/*
 * Owns the chain of iteration lists. Lists are kept in creation order, and so in id order, which
 * lets indexOf use a binary search. Removed record lists go through retire, which parks their item
 * vectors in spareRecords_ and their nodes in spareNodes_ so that later add calls and clips can
 * reuse the storage. expandStep runs one FOREACH step against the chain and writes through the
 * references held in LoopRegisters.
 */
#include "script/runtime/html/iter_list.h"

#include <algorithm>

namespace mirabo::script {

namespace {
// At most this many freed record lists wait for reuse, and only those whose
// texts are short: the spares stay a few hundred kilobytes at most.
constexpr std::size_t kSpareRecords = 1024;
constexpr std::size_t kSpareTextCapacity = 1024;

// False when any key or value holds more than 1024 bytes of capacity, so a single long text keeps
// the whole record list from being parked.
bool worthKeeping(const std::vector<TVarNode>& items) {
  for (const TVarNode& item : items)
    if (item.value.capacity() > kSpareTextCapacity || item.key.capacity() > kSpareTextCapacity) return false;
  return true;
}
}  // namespace

std::int32_t TListChain::add(TArrayNode list) {
  list.id = nextId_++;
  if (nextId_ <= 0) nextId_ = 1;  // after 2^31 lists; ids of freed lists are reused
  const std::int32_t id = list.id;
  // A parked node is refilled by move assignment instead of a new allocation.
  if (spareNodes_.empty()) {
    lists_.push_back(std::make_unique<TArrayNode>(std::move(list)));
  } else {
    lists_.push_back(std::move(spareNodes_.back()));
    spareNodes_.pop_back();
    *lists_.back() = std::move(list);
  }
  return id;
}

void TListChain::retire(std::unique_ptr<TArrayNode> list) {
  // Lists that are not record lists, or that miss these bounds, are freed when `list` goes out of
  // scope.
  if (!list->recordMode || spareRecords_.size() >= kSpareRecords || !worthKeeping(list->items)) return;
  spareRecords_.push_back(std::move(list->items));
  list->items.clear();
  if (spareNodes_.size() < kSpareRecords) spareNodes_.push_back(std::move(list));
}

std::size_t TListChain::indexOf(std::int32_t id) const {
  auto it = std::lower_bound(lists_.begin(), lists_.end(), id,
                             [](const auto& l, std::int32_t v) { return l->id < v; });
  if (it != lists_.end() && (*it)->id == id) return static_cast<std::size_t>(it - lists_.begin());
  // Ids wrapped around: fall back to a plain walk.
  for (std::size_t i = 0; i < lists_.size(); ++i)
    if (lists_[i]->id == id) return i;
  return lists_.size();
}

TArrayNode* TListChain::get(std::int32_t id) {
  // Id 0 means no list, so it is answered without a search.
  const std::size_t i = id == 0 ? lists_.size() : indexOf(id);
  return i < lists_.size() ? lists_[i].get() : nullptr;
}

const TArrayNode* TListChain::get(std::int32_t id) const {
  const std::size_t i = id == 0 ? lists_.size() : indexOf(id);
  return i < lists_.size() ? lists_[i].get() : nullptr;
}

std::int32_t TListChain::first(std::int32_t key) const {
  for (const auto& l : lists_)
    if (l->key == key) return l->id;
  return 0;
}

std::int32_t TListChain::nextAfter(std::int32_t id, std::int32_t key) const {
  return nextAfterIndex(indexOf(id), key);
}

std::int32_t TListChain::nextAfterIndex(std::size_t at, std::int32_t key) const {
  for (std::size_t i = at + 1; i < lists_.size(); ++i)
    if (lists_[i]->key == key) return lists_[i]->id;
  return 0;
}

void TListChain::removeKey(std::int32_t key) {
  std::size_t kept = 0;
  // Compacts in place and keeps the order: keys [k, x, k, y] with key k retire positions 0 and 2,
  // move x to 0 and y to 1, then shrink the chain to two.
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    if (lists_[i]->key == key)
      retire(std::move(lists_[i]));
    else if (kept++ != i)
      lists_[kept - 1] = std::move(lists_[i]);
  }
  lists_.resize(kept);
}

void TListChain::removeList(std::int32_t id) {
  const std::size_t i = indexOf(id);
  if (i >= lists_.size()) return;
  retire(std::move(lists_[i]));
  lists_.erase(lists_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool expandStep(TListChain& chain, std::int32_t key, LoopRegisters regs) {
  const std::size_t at = regs.lnk == 0 ? chain.size() : chain.indexOf(regs.lnk);
  if (at >= chain.size()) return false;
  TArrayNode* list = chain.lists()[at].get();
  if (list->recordMode) {
    // A record list stays in the chain after its step and is freed only by removeKey or
    // removeList.
    for (const TVarNode& item : list->items) regs.storeGlobal(regs.context, item.number, item.value);
    regs.a = TValue::integer(list->count() - 1);
    regs.lnk = chain.nextAfterIndex(at, key);
    return true;
  }
  regs.a = TValue{};
  if (list->position < list->count()) {
    const TVarNode& item = list->items[static_cast<std::size_t>(list->position)];
    regs.a = list->numberMode ? TValue::integer(item.number) : TValue::string(item.value);
    regs.dollar = TValue::string(item.key);
  }
  // position grows even past the end, so an empty list yields an empty A and is freed on its first
  // step.
  ++list->position;
  if (list->position >= list->count()) {
    // LNK is found from `at` before the removal, because the erase shifts every later position.
    regs.lnk = chain.nextAfterIndex(at, key);
    chain.removeList(list->id);
  }
  return true;
}

}  // namespace mirabo::script
