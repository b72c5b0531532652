#pragma once
// A small open-addressing hash map from 64-bit keys to the first slot of an
// index chain: linear probing, backward-shift deletion, no tombstones and no
// allocation per key. The store's indexes insert and remove one key per
// record, which a node-based map pays for with an allocation each time.

#include <cstdint>
#include <vector>

namespace mirabo {

struct StoreSlot;

class SlotMap {
 public:
  // The head stored for `key`, or nullptr.
  StoreSlot* find(std::uint64_t key) const;
  // The head's place for `key`, made (holding nullptr) when missing.
  StoreSlot*& at(std::uint64_t key);
  void erase(std::uint64_t key);
  void clear();
  void reserve(std::size_t keys);

 private:
  struct Cell {
    std::uint64_t key;
    StoreSlot* head;  // nullptr: empty cell
  };
  static std::uint64_t mix(std::uint64_t key);
  std::size_t home(std::uint64_t key) const { return mix(key) & (cells_.size() - 1); }
  std::size_t locate(std::uint64_t key) const;  // cell of key, or an empty cell
  void grow(std::size_t capacity);

  std::vector<Cell> cells_;
  std::size_t used_ = 0;
};

}  // namespace mirabo
