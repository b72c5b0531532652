#pragma once
// The CSV built-ins on comma text (common/commatext.h): item access,
// shifting, exchanging, sorting and removing. Every result is comma text
// written again from the items, except where an operation changes nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/runtime/vm/stop_poll.h"

namespace mirabo::script {

// CSV: item `index` (from 0), empty when out of range.
std::string csvItem(std::string_view text, std::int32_t index);
// CSVCOUNT.
std::int32_t csvCount(std::string_view text);
// SHIFTCSV: without the first `n` items (n of 0 or less removes none).
std::string csvShift(std::string_view text, std::int32_t n);
// EXCHGCSV: items i and j exchanged; indices above the last are lowered to
// it. A list with no items gives the empty text; a negative index changes
// nothing.
std::string csvExchange(std::string_view text, std::int32_t i, std::int32_t j);
// SORTCSV: items in the locale's order, letters without regard to case
// (stable); `reverse` gives the opposite order.
// `poll` lets Stop end a long sort.
std::string csvSort(std::string_view text, bool reverse, StopPoll poll = StopPoll());
// DELCSV: without item `index`; out of range returns the text unchanged.
std::string csvDelete(std::string_view text, std::int32_t index);
// RMCSV: without every item equal to `item`, ASCII letters without regard
// to case.
std::string csvRemove(std::string_view text, std::string_view item);

}  // namespace mirabo::script
