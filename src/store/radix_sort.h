#pragma once
// A least-significant-byte radix sort by a key of up to 96 bits: a 64-bit
// high part, then a 32-bit low part. It is stable (items with equal keys
// keep their order) and skips the bytes in which all keys agree, so keys
// that vary in a few bytes cost a few passes.

#include <cstdint>
#include <vector>

namespace mirabo {

struct RadixItem {
  std::uint64_t high;
  std::uint32_t low;
  std::uint32_t index;  // what the item stands for, carried along

  bool sameKey(const RadixItem& other) const { return high == other.high && low == other.low; }
};

// Sorts `items` by (high, low), ascending.
void radixSort(std::vector<RadixItem>& items);

}  // namespace mirabo
