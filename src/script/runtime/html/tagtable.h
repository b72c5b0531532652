#pragma once
// The tag table of the text form: one row per tag name with an opening and
// a closing action. Scripts change it with TAGSTRIPSET; every run starts
// from the default rows.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mirabo::script {

// Action codes, used as the high (opening) and low (closing) byte of a row's
// action word.
enum TagAction : std::uint8_t {
  kTagNothing = 0,     // no effect
  kTagSkip = 1,        // opening starts dropping text, closing ends it
  kTagDiscard = 2,     // drop all text produced so far
  kTagEndLine = 3,     // flush the pending line, then a line break
  kTagComma = 4,       // "," to the pending line
  kTagBlank = 5,       // a blank to the pending line
  kTagBreak = 6,       // line break (in tables only without mode bit 1)
  kTagRule = 7,        // line break (in tables only without mode bit 2)
  kTagCellEnd = 8,     // flush, then the cell separator (mode bit 0)
  kTagColor = 9,       // "~" COLOR "'" ... "@"
  kTagClass = 10,      // "~" CLASS "'" ... "@"
  kTagBold = 11,       // "bold'" ... "@"
  kTagItalic = 12,     // "italic'" ... "@"
  kTagPre = 30,        // preformatted text until the closing tag
  kTagListItem = 31,   // list item line with a bullet or a number
  kTagBulleted = 32,   // bulleted list (no counter)
  kTagNumbered = 33,   // numbered list: push / pop a counter
  kTagTable = 34,      // table depth
};

// Strip mode bits (the SMR register).
inline constexpr std::uint16_t kStripCommaCells = 1;    // cells end with ","
inline constexpr std::uint16_t kStripNoTableBreaks = 2; // no breaks inside tables
inline constexpr std::uint16_t kStripNoTableRules = 4;  // no rules inside tables

class TTagActions {
 public:
  TTagActions() { setDefaults(); }

  // Back to the default rows.
  void setDefaults();
  // Sets the actions of every tag named in `names` (names separated by ":",
  // letter case ignored). Action numbers are stored in one byte each.
  void set(std::string_view names, int opening, int closing);

  // Actions of a tag by its upper-case name; tags without a row do nothing.
  std::uint8_t opening(const std::string& upperName) const { return word(upperName) >> 8; }
  std::uint8_t closing(const std::string& upperName) const { return word(upperName) & 0xFF; }
  std::uint16_t word(const std::string& upperName) const;

  // The rows as (":NAME:", action word), in the order they were first set.
  std::vector<std::pair<std::string, std::uint16_t>> rows() const;

 private:
  std::unordered_map<std::string, std::uint16_t> words_;
  std::vector<std::string> order_;
};

}  // namespace mirabo::script
