#pragma once
// Iteration lists: what FOREACH walks. The machine keeps every list in one
// chain in creation order; LNK holds the id of the list being walked (0 is
// none). A clip makes one record list per record, all with the same key,
// side by side in the chain.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/runtime/vm/value.h"

namespace mirabo::script {

// One item: a number (a capture's global slot, or a store index in number
// mode), a key and a value.
struct TVarNode {
  std::int32_t number = 0;
  std::string key;
  std::string value;
};

struct TArrayNode {
  std::int32_t id = 0;        // what LNK holds; never 0
  std::int32_t key = 0;       // code index just after the LIST that made it
  std::uint8_t recordMode = 0;  // 1: a record of a clip
  std::uint8_t numberMode = 0;  // 1: a step yields the item's number
  std::int32_t position = 0;  // next item to hand out
  std::vector<TVarNode> items;

  std::int32_t count() const { return static_cast<std::int32_t>(items.size()); }
};

class TListChain {
 public:
  // Appends a list with the given key; returns its id.
  std::int32_t add(TArrayNode list);
  // The list with this id, or null.
  TArrayNode* get(std::int32_t id);
  const TArrayNode* get(std::int32_t id) const;
  // Id of the first list with `key`, or 0.
  std::int32_t first(std::int32_t key) const;
  // Id of the first list with `key` after the list `id` in the chain, or 0.
  std::int32_t nextAfter(std::int32_t id, std::int32_t key) const;
  // The same for the list at position `at` of the chain.
  std::int32_t nextAfterIndex(std::size_t at, std::int32_t key) const;
  // Position of the list `id` in the chain, or size() when there is none
  // (ids grow with creation order, so the chain is sorted by id).
  std::size_t indexOf(std::int32_t id) const;
  // Frees every list with `key` (REMV).
  void removeKey(std::int32_t key);
  void removeList(std::int32_t id);
  // Frees all lists (run reset).
  void clear() {
    lists_.clear();
    spareRecords_.clear();
    spareNodes_.clear();
  }
  // The items of freed record lists, their texts' storage kept, for the
  // next clip to fill again instead of allocating (a page's records are
  // freed by REMV just before the next page is clipped).
  std::vector<std::vector<TVarNode>>& spareRecords() { return spareRecords_; }
  std::size_t size() const { return lists_.size(); }
  // The lists in chain order (for the debugger's views).
  const std::vector<std::unique_ptr<TArrayNode>>& lists() const { return lists_; }

 private:
  // Keeps a removed record list's items and node for reuse, within bounds.
  void retire(std::unique_ptr<TArrayNode> list);
  std::vector<std::unique_ptr<TArrayNode>> lists_;
  std::vector<std::vector<TVarNode>> spareRecords_;
  std::vector<std::unique_ptr<TArrayNode>> spareNodes_;
  std::int32_t nextId_ = 1;
};

// Where a loop step writes: LNK, A, the system variable "$" and the global
// slots of a record's capture variables.
struct LoopRegisters {
  std::int32_t& lnk;
  TValue& a;
  TValue& dollar;
  // Stores a record field into a global slot.
  void (*storeGlobal)(void* context, std::int32_t slot, const std::string& text);
  void* context;
};

// EXPN: hands out the next element of the list LNK points to (nothing
// happens when LNK is 0). A record list stores all its fields into their
// slots, A := number of items - 1, and LNK moves to the next record with
// `key`. Any other list puts its next item into A (its number in number
// mode, else its value as a string) and its key into "$"; after the last
// item the list is freed and LNK moves to the next list with `key`.
// False when LNK names no list (then nothing changes).
bool expandStep(TListChain& chain, std::int32_t key, LoopRegisters regs);

}  // namespace mirabo::script
