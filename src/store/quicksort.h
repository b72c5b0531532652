#pragma once
// The classic in-place list quicksort: middle element as pivot, Hoare
// partition, not stable. Lists that hold equal elements end up in exactly
// the order this algorithm gives, so every sort of the store uses it, whether
// the comparison reads precomputed keys or compares texts directly.
// Recursing into the smaller part bounds the stack; the partitions are
// disjoint, so the result does not depend on the order they are done in.

#include <cstddef>
#include <utility>
#include <vector>

namespace mirabo {

// `compare(a, b)` returns <0, 0 or >0. T should be cheap to copy (the pivot
// is held by value, as the original list held pointers).
template <typename T, typename Compare>
void quickSortRange(std::vector<T>& v, std::ptrdiff_t l, std::ptrdiff_t r, Compare& compare) {
  while (l < r) {
    std::ptrdiff_t i = l, j = r;
    const T pivot = v[static_cast<std::size_t>((l + r) / 2)];
    do {
      while (compare(v[static_cast<std::size_t>(i)], pivot) < 0) ++i;
      while (compare(v[static_cast<std::size_t>(j)], pivot) > 0) --j;
      if (i <= j) {
        std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - l < r - i) {
      if (l < j) quickSortRange(v, l, j, compare);
      l = i;
    } else {
      if (i < r) quickSortRange(v, i, r, compare);
      r = j;
    }
  }
}

template <typename T, typename Compare>
void quickSort(std::vector<T>& v, Compare&& compare) {
  if (v.size() > 1) quickSortRange(v, 0, static_cast<std::ptrdiff_t>(v.size()) - 1, compare);
}

}  // namespace mirabo
