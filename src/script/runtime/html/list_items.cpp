/*
 * Builds the item vectors for the list functions. The text producers number their items by
 * position through addNumbered, with keys counted from 1 or from 0. The link and image producers
 * reuse the link extractors and turn each LinkItem into an item whose key is the text and whose
 * value is the address.
 */
#include "script/runtime/html/list_items.h"

#include <string>

#include "common/commatext.h"
#include "common/sjis.h"
#include "script/runtime/pattern/pattern.h"

namespace mirabo::script {

namespace {
constexpr auto npos = std::string_view::npos;

// Appends an item keyed by its number counted from `firstKey`.
void addNumbered(std::vector<TVarNode>& items, std::string_view value, bool trim, int firstKey) {
  // Keys follow position, so the third item with firstKey 1 gets "3".
  const int key = static_cast<int>(items.size()) + firstKey;
  items.push_back(TVarNode{0, std::to_string(key), std::string(trim ? trimBlanks(value) : value)});
}

std::vector<TVarNode> fromLinks(std::vector<LinkItem> links) {
  std::vector<TVarNode> items;
  items.reserve(links.size());
  // The text becomes the key and the address the value; the links are moved, not copied.
  for (LinkItem& l : links) items.push_back(TVarNode{0, std::move(l.text), std::move(l.address)});
  return items;
}
}  // namespace

std::vector<TVarNode> splitItems(std::string_view text, std::string_view separator, bool trim) {
  std::vector<TVarNode> items;
  std::size_t pos = 0;
  if (!separator.empty()) {
    // Empty pieces between adjacent separators are kept: "a,,b," split at "," gives "a", "", "b",
    // and an empty text gives no items.
    for (std::size_t at = findSjisFrom(text, separator, 0); at != npos;
         at = findSjisFrom(text, separator, pos)) {
      addNumbered(items, text.substr(pos, at - pos), trim, 1);
      pos = at + separator.size();
    }
  }
  if (pos < text.size()) addNumbered(items, text.substr(pos), trim, 1);
  return items;
}

std::vector<TVarNode> wrapItems(std::string_view text, std::string_view startPattern,
                                std::string_view endPattern, bool trim) {
  std::vector<TVarNode> items;
  const Pattern start(startPattern), end(endPattern);
  std::size_t pos = 0;
  while (pos < text.size()) {
    // An empty start pattern starts where the search stands; an empty end
    // pattern runs the block to the end of the text.
    const std::optional<PatternMatch> s =
        startPattern.empty() ? PatternMatch{pos, pos} : start.find(text, pos);
    if (!s) break;
    const std::optional<PatternMatch> e =
        endPattern.empty() ? std::nullopt : end.find(text, s->end);
    // An end pattern that is never found also runs the block to the end of the text.
    const std::size_t blockEnd = e ? e->end : text.size();
    if (blockEnd > s->start) addNumbered(items, text.substr(s->start, blockEnd - s->start), trim, 1);
    // Markers that match empty text must not hold the search in one place.
    pos = blockEnd > pos ? blockEnd : nextChar(text, pos);
  }
  return items;
}

std::vector<TVarNode> lineItems(std::string_view text, bool trim) {
  std::vector<TVarNode> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find_first_of("\r\n", pos);  // never trail bytes
    if (eol == npos) eol = text.size();
    addNumbered(items, text.substr(pos, eol - pos), trim, 0);
    pos = eol;
    // One CR followed by one LF makes a single break, so "a\r\n\r\nb" gives "a", "", "b", while
    // "\n\r" counts as two breaks.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n' && (pos == eol || text[pos - 1] == '\r')) ++pos;
  }
  return items;
}

std::vector<TVarNode> csvItems(std::string_view text, bool trim) {
  std::vector<TVarNode> items;
  // Keys start at 0 here, unlike split and wrap pieces.
  for (const std::string& item : fromCommaText(text)) addNumbered(items, item, trim, 0);
  return items;
}

std::vector<TVarNode> recordItems(std::int32_t from, std::int32_t storeCount) {
  std::vector<TVarNode> items;
  // A start at or past storeCount gives no items.
  for (std::int32_t i = from < 0 ? 0 : from; i < storeCount; ++i)
    items.push_back(TVarNode{i, std::to_string(i), {}});
  return items;
}

std::vector<TVarNode> linkItems(std::string_view page, std::string_view pageAddress,
                                std::string_view pattern, LinkFilter filter) {
  return fromLinks(extractLinks(page, pageAddress, pattern, filter));
}

std::vector<TVarNode> imageItems(std::string_view page, std::string_view pageAddress,
                                 std::string_view pattern) {
  return fromLinks(extractSources(page, pageAddress, pattern, kImageTag));
}

}  // namespace mirabo::script
