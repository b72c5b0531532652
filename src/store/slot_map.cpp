/*
 * Keeps keys in a power-of-two array of cells, each found by probing forward from the home cell
 * that the mixed key chooses. at() grows the table so it is at most half full, so locate always
 * reaches an empty cell and stops. erase closes the gap by shifting later cells back instead of
 * leaving markers.
 */
#include "store/slot_map.h"

namespace mirabo {

std::uint64_t SlotMap::mix(std::uint64_t key) {
  // Spreads nearby keys across all bits, since home uses only the low bits.
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdull;
  key ^= key >> 33;
  key *= 0xc4ceb9fe1a85ec53ull;
  return key ^ (key >> 33);
}

std::size_t SlotMap::locate(std::uint64_t key) const {
  const std::size_t mask = cells_.size() - 1;
  std::size_t i = home(key);
  while (cells_[i].head && cells_[i].key != key) i = (i + 1) & mask;
  return i;
}

StoreSlot* SlotMap::find(std::uint64_t key) const {
  if (cells_.empty()) return nullptr;
  return cells_[locate(key)].head;
}

void SlotMap::grow(std::size_t capacity) {
  std::size_t size = 16;
  while (size < capacity * 2) size *= 2;  // at most half full
  if (size <= cells_.size()) return;
  std::vector<Cell> old(size, Cell{0, nullptr});
  old.swap(cells_);
  for (const Cell& c : old)
    if (c.head) cells_[locate(c.key)] = c;
}

StoreSlot*& SlotMap::at(std::uint64_t key) {
  // With 8 keys in 16 cells, a 9th gives (8+1)*2 = 18 > 16 and the table grows to 32 cells.
  if ((used_ + 1) * 2 > cells_.size()) grow(used_ + 1);
  Cell& c = cells_[locate(key)];
  if (!c.head) {
    c.key = key;
    ++used_;
  }
  return c.head;
}

void SlotMap::erase(std::uint64_t key) {
  if (cells_.empty()) return;
  const std::size_t mask = cells_.size() - 1;
  std::size_t hole = locate(key);
  if (!cells_[hole].head) return;
  cells_[hole].head = nullptr;
  --used_;
  // Move later cells of the probe run back into the hole so that every key
  // stays reachable from its home cell.
  for (std::size_t i = (hole + 1) & mask; cells_[i].head; i = (i + 1) & mask) {
    const std::size_t h = home(cells_[i].key);
    // A cell whose home lies after the hole, up to i (wrapping past the end), must stay; moved
    // into the hole it would sit before its home, where locate never looks.
    const bool between = hole <= i ? (hole < h && h <= i) : (hole < h || h <= i);
    if (between) continue;
    cells_[hole] = cells_[i];
    cells_[i].head = nullptr;
    hole = i;
  }
}

void SlotMap::clear() {
  cells_.clear();
  used_ = 0;
}

void SlotMap::reserve(std::size_t keys) { grow(keys); }

}  // namespace mirabo
