/*
 * Sorts by twelve key bytes, lowest byte first. Every byte's counts are taken in one sweep before
 * any pass, and each pass scatters the items into a second vector.
 */
#include "store/radix_sort.h"

#include <array>
#include <utility>

namespace mirabo {
namespace {

constexpr int kBytes = 12;  // the low part's four, then the high part's eight

unsigned byteOf(const RadixItem& x, int b) {
  return b < 4 ? (x.low >> (8 * b)) & 0xFFu : static_cast<unsigned>(x.high >> (8 * (b - 4))) & 0xFFu;
}

}  // namespace

void radixSort(std::vector<RadixItem>& items) {
  const std::size_t n = items.size();
  if (n < 2) return;
  std::vector<std::array<std::size_t, 256>> counts(kBytes);  // zeroed
  for (const RadixItem& x : items)
    for (int b = 0; b < kBytes; ++b) ++counts[b][byteOf(x, b)];
  std::vector<RadixItem> other(n);
  for (int b = 0; b < kBytes; ++b) {
    std::array<std::size_t, 256>& places = counts[b];
    // Counts from the first sweep stay valid because a pass only reorders items, and a byte shared
    // by every key would leave the order unchanged.
    if (places[byteOf(items[0], b)] == n) continue;  // every key has this byte
    std::size_t next = 0;
    // Turns counts into start offsets: counts 2, 0, 3 become 0, 2, 2.
    for (std::size_t& place : places) next += std::exchange(place, next);
    for (const RadixItem& x : items) other[places[byteOf(x, b)]++] = x;
    items.swap(other);
  }
}

}  // namespace mirabo
