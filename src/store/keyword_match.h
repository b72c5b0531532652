#pragma once
// Keyword matching with each entry's texts split once: a KeywordMatcher is
// built from a list's entries and then matches any number of records.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/data_info.h"

namespace mirabo {

struct TKeyword;

// A title made ready for matching: "＃" and "－" turned into "#" and "-", the
// episode part (the first "#" followed by digits, and any further groups of
// one of "#", " ", ",", "-" and digits) cut out, the rest trimmed.
struct PreparedTitle {
  std::string text;
  bool hasEpisode = false;
  std::vector<std::int64_t> numbers;  // the episode part's numbers, first is always 0
};
PreparedTitle prepareTitle(std::string_view title);

class KeywordMatcher {
 public:
  explicit KeywordMatcher(const std::vector<TKeyword>& entries);

  // The automatic mark of a record; marks 2 and 3 come back unchanged.
  std::uint8_t match(const TDataInfo& record) const;

 private:
  // One item of an entry's Numbers: a single number or a range; items with
  // no part or more than two parts never match.
  struct NumberItem {
    int parts;
    std::int64_t low, high;
  };
  struct Entry {
    std::int32_t target;
    bool recording;
    bool empty;       // an empty keyword never matches
    bool prefix;      // "^word": the word must begin the text
    std::string prefixText;
    std::vector<std::string> words;
    std::vector<std::string> excludes;  // empty words dropped: they never occur
    bool anyNumber;                     // Numbers text is empty
    std::vector<NumberItem> numbers;
  };
  struct Texts;

  static Entry prepare(const TKeyword& keyword);
  static bool numbersMatch(const Entry& entry, const PreparedTitle& title);
  std::uint8_t decide(const Entry& entry, const PreparedTitle& title) const;

  std::vector<Entry> entries_;
};

}  // namespace mirabo
