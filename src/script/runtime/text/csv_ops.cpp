#include "script/runtime/text/csv_ops.h"

#include <algorithm>
#include <vector>

#include "common/collate.h"
#include "common/commatext.h"
#include "common/sjis.h"

namespace mirabo::script {

std::string csvItem(std::string_view text, std::int32_t index) {
  const std::vector<std::string> items = fromCommaText(text);
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return {};
  return items[static_cast<std::size_t>(index)];
}

std::int32_t csvCount(std::string_view text) {
  return static_cast<std::int32_t>(fromCommaText(text).size());
}

std::string csvShift(std::string_view text, std::int32_t n) {
  std::vector<std::string> items = fromCommaText(text);
  const std::size_t drop = n <= 0 ? 0 : std::min(items.size(), static_cast<std::size_t>(n));
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(drop));
  return toCommaText(items);
}

std::string csvExchange(std::string_view text, std::int32_t i, std::int32_t j) {
  std::vector<std::string> items = fromCommaText(text);
  if (items.empty()) return {};
  if (i < 0 || j < 0) return toCommaText(items);
  const std::size_t last = items.size() - 1;
  std::swap(items[std::min(static_cast<std::size_t>(i), last)],
            items[std::min(static_cast<std::size_t>(j), last)]);
  return toCommaText(items);
}

std::string csvSort(std::string_view text, bool reverse) {
  struct Keyed {
    std::string key, item;
  };
  std::vector<Keyed> keyed;
  for (std::string& item : fromCommaText(text)) keyed.push_back({localeSortKeyNoCase(item), std::move(item)});
  std::stable_sort(keyed.begin(), keyed.end(), [reverse](const Keyed& a, const Keyed& b) {
    return reverse ? b.key < a.key : a.key < b.key;
  });
  std::vector<std::string> items;
  for (Keyed& k : keyed) items.push_back(std::move(k.item));
  return toCommaText(items);
}

std::string csvDelete(std::string_view text, std::int32_t index) {
  std::vector<std::string> items = fromCommaText(text);
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return std::string(text);
  items.erase(items.begin() + index);
  return toCommaText(items);
}

std::string csvRemove(std::string_view text, std::string_view item) {
  std::vector<std::string> items = fromCommaText(text);
  std::erase_if(items, [item](const std::string& s) { return equalsNoCase(s, item); });
  return toCommaText(items);
}

}  // namespace mirabo::script
