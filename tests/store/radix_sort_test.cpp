#include "store/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace mirabo {
namespace {

// Keys that vary in some bytes only (the others are skipped), bytes that
// are mostly one value, many equal keys: the result is std::stable_sort's.
TEST(RadixSort, SortsLikeAStableSort) {
  std::mt19937_64 rng(3);
  for (const std::uint64_t highMask : {0ull, 0xFFull, 0xFF00FF0000FFFF00ull, ~0ull})
    for (const std::uint32_t lowMask : {0u, 0x0F000003u, ~0u}) {
      std::vector<RadixItem> items;
      for (std::uint32_t i = 0; i < 3000; ++i)
        items.push_back({rng() & highMask & (rng() | 0xF0F0F0F0F0F0F0F0ull) & (i % 8 ? 0xFF : ~0ull),
                         static_cast<std::uint32_t>(rng()) & lowMask, i});
      std::vector<RadixItem> expected = items;
      std::stable_sort(expected.begin(), expected.end(), [](const RadixItem& a, const RadixItem& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
      });
      radixSort(items);
      ASSERT_TRUE(std::equal(items.begin(), items.end(), expected.begin(), expected.end(),
                             [](const RadixItem& a, const RadixItem& b) { return a.index == b.index; }))
          << std::hex << highMask << " " << lowMask;
    }
}

}  // namespace
}  // namespace mirabo
