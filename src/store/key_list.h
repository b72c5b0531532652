#pragma once
// The keyword list that gives programs their automatic marks: "★" when a
// keyword matches, "◆" when a recording keyword matches (optionally only for
// listed episode numbers). Lives in "KeyProps.dat"; the older "Keywords.dat"
// and "Attentions.dat" can be imported.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/data_info.h"
#include "store/store_messages.h"

namespace mirabo {

struct TKeyword {
  std::int32_t Target = 0;  // 0 title+description, 1 title, 2 description, 3 recording
  bool Recording = false;
  std::string Keyword;   // a leading "^" makes it a prefix test
  std::string Excludes;  // comma text
  std::string Numbers;   // comma text of episode numbers and ranges

  bool operator==(const TKeyword&) const = default;
};

// Column text of a target: "番組+解説", "番組名", "解説", "番組録画" (CP932).
std::string targetName(std::int32_t target);

class KeywordMatcher;

class TKeyList {
 public:
  TKeyList();
  ~TKeyList();
  TKeyList(const TKeyList&) = delete;
  TKeyList& operator=(const TKeyList&) = delete;

  std::string PropsFileName;   // path of "KeyProps.dat" for the operating system
  bool SortByKeyword = false;  // false: recording, target, keyword; true: keyword only
  MessageSink OnMessage;       // load and save failures

  int Count() const { return static_cast<int>(entries_.size()); }
  // Throws std::out_of_range for a bad index.
  const TKeyword& GetEntry(int index) const;
  void DeleteEntry(int index);
  void ClearEntries();

  static void NormalizeEntry(TKeyword& entry);
  int AddEntry(const TKeyword& entry);
  void SetEntry(int index, const TKeyword& entry);
  int AddOrMerge(const TKeyword& entry);
  void AssignFrom(const TKeyList& other);

  bool IsRecording(int index) const { return GetEntry(index).Recording; }
  // Column 0..3: target name, keyword, excludes, numbers; other columns
  // leave `text` alone.
  void ColumnText(int index, int column, std::string& text) const;

  void SetSortMode(bool byKeyword);
  void SortEntries();

  // File names are paths for the operating system. LoadProps and ImportOld
  // return false (after a message) when the file could not be read;
  // SaveProps returns false when it could not be written (the old file then
  // stays as it was).
  bool LoadProps(const std::string& fileName);
  bool SaveProps();
  bool ImportOld(const std::string& fileName, bool asRecording);

  // The automatic mark of a program; marks 2 and 3 come back unchanged.
  std::uint8_t Match(const TDataInfo& record) const;

  // The entries in their prepared form, built once and kept until the list
  // changes. Use it to match many records.
  const KeywordMatcher& Matcher() const;

 private:
  void changed();  // drops the prepared form

  std::vector<TKeyword> entries_;
  mutable std::unique_ptr<KeywordMatcher> matcher_;
};

}  // namespace mirabo
