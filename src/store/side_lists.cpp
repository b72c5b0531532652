// The store's side lists: exclusion words, title-cut prefixes, the channel
// filter, and their files.

#include "common/collate.h"
#include "common/sjis.h"
#include "common/text_lines.h"
#include "store/data_list.h"
#include "store/line_file.h"
#include "store/quicksort.h"

namespace mirabo {

bool TDataList::LoadTitleCuts(const std::string& fileName) {
  TitleCutFileName = fileName;
  if (!fileExists(fileName)) return true;
  std::vector<std::string> cuts;
  // The lines are loaded into a local first, so a failed read leaves TitleCuts as it was.
  if (!guarded(onMessage_, readFailedText(), [&] { cuts = loadLines(fileName); })) return false;
  SetTitleCuts(std::move(cuts));
  return true;
}

// Sorted without regard to case, so a longer prefix comes after a shorter
// one with the same beginning.
void TDataList::SetTitleCuts(std::vector<std::string> cuts) {
  // Each cut's key is built once and an index list is sorted, so comparisons never rebuild keys
  // and each string moves only once.
  std::vector<std::string> keys;
  for (const std::string& cut : cuts) keys.push_back(localeSortKeyNoCase(cut));
  std::vector<std::size_t> order(cuts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Cuts with equal keys end up in the order quickSort's partition gives, not in their file order.
  quickSort(order, [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]); });
  std::vector<std::string> sorted;
  for (std::size_t i : order) sorted.push_back(std::move(cuts[i]));
  TitleCuts = std::move(sorted);
  currentTitleKeys();
}

bool TDataList::SaveTitleCuts() {
  if (TitleCutFileName.empty()) return true;
  return guarded(onMessage_, writeFailedText(), [&] { saveLines(TitleCutFileName, TitleCuts); });
}

bool TDataList::LoadExcludes(const std::string& fileName) {
  if (!fileExists(fileName)) return true;
  // ExcludeFileName is set only after a successful read, so after a failure SaveExcludes keeps
  // writing to the name set before, or writes nothing if there was none.
  if (!guarded(onMessage_, readFailedText(), [&] { ExcludeWords = loadLines(fileName); })) return false;
  ExcludeFileName = fileName;
  return true;
}

bool TDataList::SaveExcludes() {
  if (ExcludeFileName.empty()) return true;
  return guarded(onMessage_, writeFailedText(), [&] { saveLines(ExcludeFileName, ExcludeWords); });
}

bool TDataList::IsExcluded(const TDataInfo& record) const {
  for (const std::string& word : ExcludeWords)
    if (!word.empty() && findSjis(record.Title, word) != std::string::npos) return true;
  return false;
}

void TDataList::AddExclude(const std::string& word) {
  // A word equal to an existing one apart from case changes nothing: no save and no removal.
  for (const std::string& w : ExcludeWords)
    if (compareLocaleNoCase(w, word) == 0) return;
  ExcludeWords.push_back(word);
  // The file is written before the stored records are filtered by the new list.
  SaveExcludes();
  removeWhere([this](const TDataInfo& r) { return IsExcluded(r); });
}

void TDataList::SetChannelFilterText(const std::string& text) { ChannelFilter = splitLines(text); }

bool TDataList::LoadChannelFilter(const std::string& fileName) {
  // Clearing first means a missing file, or a read that throws before the assignment, leaves the
  // filter empty.
  ChannelFilter.clear();
  if (!fileExists(fileName)) return true;
  return guarded(onMessage_, readFailedText(), [&] { ChannelFilter = loadLines(fileName); });
}

}  // namespace mirabo
