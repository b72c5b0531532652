#pragma once
// The week grid's hour lists, kept between repaints. Records are put into
// buckets by the clock hour they start in, once per store version; a
// finished list (filtered, sorted, with its texts) is made for an hour the
// first time it is asked for and kept until the store, the channel filter
// or the title cuts change.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/data_list.h"

namespace mirabo {

struct TDataList::HourCache {
  static constexpr std::uint32_t kHour = 3600;

  std::uint64_t version = ~std::uint64_t{0};  // the store version of the buckets
  std::vector<std::string> filter;     // what the finished lists were made with
  std::vector<std::string> titleCuts;
  std::unordered_map<std::uint32_t, std::vector<int>> buckets;  // hour -> positions, store order
  std::unordered_map<std::uint32_t, std::vector<HourEntry>> lists;  // hour start -> list
  std::unordered_map<std::string, std::string> channelKeys;  // channel -> collation key

  // Whether the finished lists still hold for this store state.
  bool current(std::uint64_t storeVersion, const std::vector<std::string>& channelFilter,
               const std::vector<std::string>& cuts) const {
    return version == storeVersion && filter == channelFilter && titleCuts == cuts;
  }
};

}  // namespace mirabo
