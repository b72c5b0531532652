// "KeyProps.dat" and the two older keyword files.

#include <cstdint>

#include "common/atomic_file.h"
#include "common/commatext.h"
#include "store/key_list.h"
#include "store/line_file.h"
#include "store/number_text.h"

namespace mirabo {
namespace {

// Missing fields come back as a reference to one function-local static empty string, so a short
// line reads as if its trailing fields were empty.
const std::string& itemOrEmpty(const std::vector<std::string>& items, std::size_t i) {
  static const std::string kEmpty;
  return i < items.size() ? items[i] : kEmpty;
}

// Only the low 32 bits of the value are kept, and the unsigned step makes the narrowing wrap
// instead of being implementation-defined.
std::int32_t readInt32(const std::string& text) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(readLeadingInt(text)));
}

// The fields are target, keyword, excludes, numbers and the recording flag, in that order; the
// flag is true only for exactly "1", so a missing or other value gives false.
TKeyword propsEntry(const std::vector<std::string>& items) {
  TKeyword k;
  k.Target = readInt32(itemOrEmpty(items, 0));
  k.Keyword = unescapeText(itemOrEmpty(items, 1));
  k.Excludes = unescapeText(itemOrEmpty(items, 2));
  k.Numbers = unescapeText(itemOrEmpty(items, 3));
  k.Recording = itemOrEmpty(items, 4) == "1";
  return k;
}

// Writes the five fields that propsEntry reads, plus a trailing comma that reads back as a sixth
// item propsEntry ignores.
std::string propsLine(const TKeyword& k) {
  std::string line = std::to_string(k.Target);
  for (const std::string* text : {&k.Keyword, &k.Excludes, &k.Numbers}) {
    line.push_back(',');
    appendEscapedCommaItem(line, *text);
  }
  line += k.Recording ? ",1," : ",0,";
  return line;
}

// "Keywords.dat": target, keyword, then the exclusion words as they stand.
bool oldKeywordEntry(const std::vector<std::string>& items, TKeyword& k) {
  // Lines without a keyword are skipped rather than imported as empty entries.
  if (items.size() < 2 || items[1].empty()) return false;  // no keyword to keep
  k.Target = readInt32(items[0]);
  k.Recording = false;
  k.Keyword = unescapeText(items[1]);
  // Items from the third on are rejoined into one comma text without being unescaped.
  k.Excludes = toCommaText(std::vector<std::string>(items.begin() + 2, items.end()));
  return true;
}

// "Attentions.dat": keyword, first and last episode, exclusion words.
bool oldAttentionEntry(const std::vector<std::string>& items, TKeyword& k) {
  if (items.empty() || items[0].empty()) return false;
  k.Target = 1;
  k.Recording = true;
  k.Keyword = unescapeText(items[0]);
  k.Excludes = unescapeText(itemOrEmpty(items, 3));
  const std::int64_t a = readLeadingInt(itemOrEmpty(items, 1));
  const std::int64_t b = readLeadingInt(itemOrEmpty(items, 2));
  // First 3 and last 10 give "3-10"; when the last is not greater (e.g. 5 and 5, or a missing last
  // field) only the first is kept, as "5".
  k.Numbers = a < b ? std::to_string(a) + "-" + std::to_string(b) : std::to_string(a);
  return true;
}

// Every line of the file split as comma text.
template <typename F>
void forEachLineItems(const std::string& fileName, F f) {
  LineFileReader reader(fileName);
  std::string line;
  std::vector<std::string> items;
  while (reader.next(line)) {
    splitCommaText(line, items);
    f(items);
  }
}

}  // namespace

// The name is stored even when the file is missing, so a later SaveProps writes there; a missing
// file leaves the current entries and still succeeds.
bool TKeyList::LoadProps(const std::string& fileName) {
  PropsFileName = fileName;
  if (!fileExists(fileName)) return true;
  ClearEntries();
  // Entries read before a failure stay in the list.
  return guarded(OnMessage, readFailedText(), [&] {
    forEachLineItems(fileName, [&](const std::vector<std::string>& items) { AddEntry(propsEntry(items)); });
  });
}

bool TKeyList::SaveProps() {
  return guarded(OnMessage, writeFailedText(), [&] {
    // Throwing inside the guard sends an unset name down the same failure path as a write error.
    if (PropsFileName.empty()) throw FileError("no keyword file name");
    AtomicFileWriter writer(PropsFileName);
    for (const TKeyword& k : entries_) {
      writer.write(propsLine(k));
      writer.write("\r\n");
    }
    writer.commit();
  });
}

// Imported entries go through AddOrMerge, so repeated keywords are combined instead of duplicated.
bool TKeyList::ImportOld(const std::string& fileName, bool asRecording) {
  if (!fileExists(fileName)) return true;
  return guarded(OnMessage, readFailedText(), [&] {
    forEachLineItems(fileName, [&](const std::vector<std::string>& items) {
      TKeyword k;
      if (asRecording ? oldAttentionEntry(items, k) : oldKeywordEntry(items, k)) AddOrMerge(k);
    });
  });
}

}  // namespace mirabo
