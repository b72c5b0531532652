#include "script/runtime/text/csv_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/collate.h"
#include "common/commatext.h"
#include "common/sjis.h"
#include "script/runtime/vm/text_limit.h"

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

namespace {

// An item of the text being sorted: where it starts in the text and where
// its collator key starts in the key arena (keys are kept 0-terminated;
// collator keys hold no 0 byte). Items are read again from the text when
// needed, so the sort holds the text, the keys (about the text's size)
// and 8 bytes an item.
struct SortEntry {
  std::uint32_t item, key;
};

}  // namespace

std::string csvSort(std::string_view text, bool reverse, StopPoll poll) {
  // Room reserved up front is only address space until it is written, and
  // spares the copies that growing would make.
  std::vector<SortEntry> entries;
  entries.reserve(text.size() / 8 + 1);
  std::string keys;
  keys.reserve(text.size() + text.size() / 2 + 64);
  forEachCommaItem(text, [&](std::string_view raw, const std::string& item) {
    entries.push_back({static_cast<std::uint32_t>(raw.data() - text.data()),
                       static_cast<std::uint32_t>(keys.size())});
    keys += localeCollationKeyNoCase(item);
    keys.push_back('\0');
    poll.tick(static_cast<std::uint32_t>(item.size()) + 16);
  });
  const auto itemOf = [&](const SortEntry& e) { return commaItemAt(text, e.item); };
  // Equal items keep their order (the position decides last), in either
  // direction.
  std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    poll.tick();
    int c = std::strcmp(keys.data() + a.key, keys.data() + b.key);
    if (c == 0) c = compareFoldedCase(itemOf(a), itemOf(b));
    if (c == 0) return a.item < b.item;
    return reverse ? c > 0 : c < 0;
  });
  keys = std::string();
  if (entries.size() == 1 && itemOf(entries[0]).empty()) return "\"\"";
  std::string out;
  out.reserve(text.size());
  for (const SortEntry& e : entries) {
    if (&e != entries.data()) out.push_back(',');
    appendCommaItem(out, itemOf(e));
    if (out.size() > kMaxTextBytes) throwTextTooLong(out.size());  // quoting can grow it
  }
  return out;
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
