#pragma once
// The keyword dialog without widgets: the keyword proposed from a program's
// title, an entry built from the dialog's fields and the fields filled from
// an entry, and the texts of a keyword row. All texts CP932.

#include <string>
#include <vector>

#include "store/key_list.h"

namespace mirabo::app {

// A title's keyword and episode numbers: full-width "＃" reads as "#"; the
// text before the first "#" (blanks trimmed) is the keyword and the rest,
// every further "#" a separator, the episode numbers. Without "#" the
// whole title is the keyword.
struct KeywordProposal {
  std::string keyword;
  std::vector<std::string> numbers;
};
KeywordProposal proposeKeyword(const std::string& title);

// The dialog's fields for one entry; the two memos one item a line.
struct KeywordFields {
  int target = 1;  // 0 title and description, 1 title, 2 description
  bool recording = false;
  std::string keyword;
  std::vector<std::string> excludeLines;
  std::vector<std::string> numberLines;
};
TKeyword entryFromFields(const KeywordFields& fields);
KeywordFields fieldsFromEntry(const TKeyword& entry);

// The five columns of a keyword row: 文字列, 検索対象, 除外文字列, 録画, 放送回指定.
inline constexpr int kKeywordColumns = 5;
std::string keywordColumnText(const TKeyword& entry, int column);

}  // namespace mirabo::app
