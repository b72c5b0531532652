/*
 * Keeps the tag table as a map from upper-case name to an action word (opening in the high byte,
 * closing in the low byte), plus a list of names in first-set order. setDefaults empties both and
 * applies the built-in rows through set, so later rows override earlier ones.
 */
#include "script/runtime/html/tagtable.h"

#include "common/sjis.h"

namespace mirabo::script {

namespace {
struct DefaultRow {
  std::string_view names;
  TagAction opening, closing;
};

// Later rows override earlier ones for the same tag (UL ends as 32, 32).
constexpr DefaultRow kDefaultRows[] = {
    {"H1:H2:H3:H4:H5:H6:H7:TR:DIV", kTagNothing, kTagEndLine},
    {":TABLE:", kTagTable, kTagTable},
    {":PRE:", kTagPre, kTagPre},
    {":P:UL:DL:DIR:BLOCKQUOTE:", kTagEndLine, kTagEndLine},
    {":SCRIPT:SELECT:", kTagSkip, kTagSkip},
    {":BODY:", kTagDiscard, kTagNothing},
    {":OL:", kTagNumbered, kTagNumbered},
    {":UL:", kTagBulleted, kTagBulleted},
    {":LI:", kTagListItem, kTagListItem},
    {":DT:DD:", kTagEndLine, kTagNothing},
    {":BR:", kTagBreak, kTagNothing},
    {":HR:", kTagRule, kTagNothing},
    {":TD:TH:", kTagNothing, kTagCellEnd},
};
}  // namespace

void TTagActions::setDefaults() {
  words_.clear();
  order_.clear();
  for (const DefaultRow& r : kDefaultRows) set(r.names, r.opening, r.closing);
}

void TTagActions::set(std::string_view names, int opening, int closing) {
  const std::uint16_t w =
      static_cast<std::uint16_t>(((opening & 0xFF) << 8) | (closing & 0xFF));
  std::size_t start = 0;
  // Using <= also handles the piece after the last colon. Empty pieces from leading, trailing or
  // doubled colons are skipped.
  while (start <= names.size()) {
    std::size_t colon = names.find(':', start);
    if (colon == std::string_view::npos) colon = names.size();
    const std::string name = asciiUpper(trimBlanks(names.substr(start, colon - start)));
    if (!name.empty()) {
      // Only a new name is appended to order_, so a name set again keeps its first place in
      // rows().
      if (words_.insert_or_assign(name, w).second) order_.push_back(name);
    }
    start = colon + 1;
  }
}

std::uint16_t TTagActions::word(const std::string& upperName) const {
  auto it = words_.find(upperName);
  return it == words_.end() ? 0 : it->second;
}

std::vector<std::pair<std::string, std::uint16_t>> TTagActions::rows() const {
  std::vector<std::pair<std::string, std::uint16_t>> out;
  out.reserve(order_.size());
  for (const std::string& n : order_) out.emplace_back(":" + n + ":", words_.at(n));
  return out;
}

}  // namespace mirabo::script
