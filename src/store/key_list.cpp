/*
 * Holds the keyword entries in a vector and keeps a matcher built from them on demand; every
 * method that changes the entries or their order calls changed(), which drops the matcher so the
 * next Match rebuilds it from current entries. Entries pass through NormalizeEntry on add, set and
 * merge. Target 3 becomes target 1 with Recording set, and non-recording entries lose their
 * numbers. AddOrMerge folds an entry into an existing one with the same target, keyword and flag.
 * SortEntries reorders by a locale key, optionally grouping by flag and target first.
 */
#include "store/key_list.h"

#include <algorithm>
#include <stdexcept>

#include "common/collate.h"
#include "common/commatext.h"
#include "common/jtext.h"
#include "store/keyword_match.h"
#include "store/number_text.h"
#include "store/quicksort.h"

namespace mirabo {
namespace {

// The words of two comma texts, later duplicates of earlier words dropped.
std::vector<std::string> unionOfWords(const std::string& first, const std::string& second) {
  // Order is kept and the first occurrence wins: "a,b" with "b,c" gives a, b, c.
  std::vector<std::string> words = fromCommaText(first);
  for (std::string& w : fromCommaText(second)) words.push_back(std::move(w));
  std::vector<std::string> unique;
  for (std::string& w : words)
    if (std::find(unique.begin(), unique.end(), w) == unique.end()) unique.push_back(std::move(w));
  return unique;
}

// An empty union is stored as an empty string, whatever toCommaText would make of no words.
std::string asCommaTextOrEmpty(const std::vector<std::string>& words) {
  return words.empty() ? std::string() : toCommaText(words);
}

}  // namespace

std::string targetName(std::int32_t target) {
  switch (target) {
    case 0: return sj("番組+解説");
    case 1: return sj("番組名");
    case 2: return sj("解説");
    case 3: return sj("番組録画");
    default: return {};
  }
}

TKeyList::TKeyList() = default;
TKeyList::~TKeyList() = default;

void TKeyList::changed() { matcher_.reset(); }

const TKeyword& TKeyList::GetEntry(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return entries_[static_cast<std::size_t>(index)];
}

void TKeyList::DeleteEntry(int index) {
  // Called only for its bounds check, so a bad index throws before erase runs.
  GetEntry(index);
  entries_.erase(entries_.begin() + index);
  changed();
}

void TKeyList::ClearEntries() {
  entries_.clear();
  changed();
}

void TKeyList::NormalizeEntry(TKeyword& entry) {
  // Target 3 is folded into a title search with the recording flag, so stored entries only hold
  // targets 0 to 2 unless loaded with other values.
  if (entry.Target == 3) {
    entry.Target = 1;
    entry.Recording = true;
  }
  // Episode numbers are kept only for recording entries.
  if (!entry.Recording) entry.Numbers.clear();
}

int TKeyList::AddEntry(const TKeyword& entry) {
  entries_.push_back(entry);
  NormalizeEntry(entries_.back());
  changed();
  return Count() - 1;
}

void TKeyList::SetEntry(int index, const TKeyword& entry) {
  GetEntry(index);
  TKeyword& slot = entries_[static_cast<std::size_t>(index)];
  slot = entry;
  NormalizeEntry(slot);
  changed();
}

int TKeyList::AddOrMerge(const TKeyword& entry) {
  // Entries are matched on target, keyword and recording flag; excludes and numbers are unioned
  // into the found entry.
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const TKeyword& k) {
    return k.Target == entry.Target && k.Keyword == entry.Keyword && k.Recording == entry.Recording;
  });
  if (found == entries_.end()) return AddEntry(entry);
  found->Excludes = asCommaTextOrEmpty(unionOfWords(found->Excludes, entry.Excludes));
  std::vector<std::string> numbers = unionOfWords(found->Numbers, entry.Numbers);
  // Numbers are ordered by their leading integer, so "10-12" and "3" become "3", "10-12".
  quickSort(numbers, [](const std::string& a, const std::string& b) {
    const std::int64_t x = readLeadingInt(a), y = readLeadingInt(b);
    return x < y ? -1 : x > y ? 1 : 0;
  });
  found->Numbers = asCommaTextOrEmpty(numbers);
  // Normalizing again clears numbers that the union brought into a non-recording entry.
  NormalizeEntry(*found);
  changed();
  return static_cast<int>(found - entries_.begin());
}

void TKeyList::AssignFrom(const TKeyList& other) {
  // Without this check, ClearEntries would empty the source before anything was copied.
  if (&other == this) return;
  ClearEntries();
  for (const TKeyword& k : other.entries_) AddEntry(k);
}

void TKeyList::ColumnText(int index, int column, std::string& text) const {
  const TKeyword& k = GetEntry(index);
  switch (column) {
    case 0: text = targetName(k.Target); break;
    case 1: text = k.Keyword; break;
    case 2: text = k.Excludes; break;
    case 3: text = k.Numbers; break;
    default: break;
  }
}

void TKeyList::SetSortMode(bool byKeyword) {
  SortByKeyword = byKeyword;
  SortEntries();
}

void TKeyList::SortEntries() {
  // Sort positions by precomputed keyword keys, then reorder the entries.
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  // Each key is computed once per entry instead of twice per comparison.
  for (const TKeyword& k : entries_) keys.push_back(localeSortKey(k.Keyword));
  std::vector<std::size_t> order(entries_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  quickSort(order, [&](std::size_t a, std::size_t b) {
    const TKeyword& x = entries_[a];
    const TKeyword& y = entries_[b];
    // In grouping mode, recording entries come first and then higher targets, e.g. (recording, 1),
    // (not, 2), (not, 0); ties and keyword mode fall back to the locale key.
    if (!SortByKeyword) {
      if (x.Recording != y.Recording) return x.Recording ? -1 : 1;
      if (x.Target != y.Target) return x.Target > y.Target ? -1 : 1;
    }
    return keys[a].compare(keys[b]);
  });
  std::vector<TKeyword> sorted;
  sorted.reserve(entries_.size());
  // Entries are moved out in sorted order; the moved-from vector is replaced at once.
  for (std::size_t i : order) sorted.push_back(std::move(entries_[i]));
  entries_ = std::move(sorted);
  // Order matters to matching, since the first passing entry decides the mark.
  changed();
}

const KeywordMatcher& TKeyList::Matcher() const {
  // Built lazily through a mutable member, so const callers such as Match can trigger the build.
  if (!matcher_) matcher_ = std::make_unique<KeywordMatcher>(entries_);
  return *matcher_;
}

std::uint8_t TKeyList::Match(const TDataInfo& record) const { return Matcher().match(record); }

}  // namespace mirabo
