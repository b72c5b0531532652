/*
 * Turns keyword entries into a prepared form once and tests program records against it.
 * prepareTitle rewrites full-width sharp and minus signs as ASCII, cuts the first "#number" run
 * out of the title into a list of episode numbers, and trims the rest. match walks the entries in
 * list order and returns the mark of the first entry whose prefix, required words and exclusions
 * all pass on its target text. decide then picks between the check and attention marks from the
 * recording flag and the episode numbers. Manual marks are returned untouched.
 */
#include "store/keyword_match.h"

#include "common/commatext.h"
#include "common/jtext.h"
#include "common/sjis.h"
#include "store/key_list.h"
#include "store/number_text.h"

namespace mirabo {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isEpisodeSeparator(char c) { return c == '#' || c == ' ' || c == ',' || c == '-'; }

// Full-width "＃" and "－" as their ASCII forms, character by character.
std::string asciiSigns(std::string_view title) {
  // The input is stepped a whole character at a time with charLen, so a trail byte is never
  // compared on its own.
  static const std::string kSharp = sj("＃"), kMinus = sj("－");
  std::string out;
  out.reserve(title.size());
  for (std::size_t i = 0; i < title.size();) {
    const std::size_t n = charLen(title, i);
    const std::string_view ch = title.substr(i, n);
    if (ch == kSharp)
      out.push_back('#');
    else if (ch == kMinus)
      out.push_back('-');
    else
      out.append(ch);
    i += n;
  }
  return out;
}

// End of "#\d+([# ,\-]\d+)*" starting at `at`, or npos when `at` does not
// start it. "#" and digits are below any trail byte, so bytes suffice.
std::size_t episodeEnd(std::string_view s, std::size_t at) {
  // "#12 13-15" ends after "15"; "#a" or a lone "#" gives npos.
  if (s[at] != '#' || at + 1 >= s.size() || !isDigit(s[at + 1])) return std::string_view::npos;
  std::size_t i = at + 1;
  while (i < s.size() && isDigit(s[i])) ++i;
  // A separator is consumed only when a digit follows, so "#3, x" ends right after "3".
  while (i + 1 < s.size() && isEpisodeSeparator(s[i]) && isDigit(s[i + 1])) {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
  }
  return i;
}

// An empty word occurs nowhere.
bool occurs(std::string_view text, std::string_view word) {
  // findSjis is used instead of a byte search, and an empty word is treated as never found, so it
  // can never satisfy a word test.
  return !word.empty() && findSjis(text, word) != std::string_view::npos;
}

bool beginsWith(std::string_view text, std::string_view word) {
  return !word.empty() && text.starts_with(word);
}

}  // namespace

PreparedTitle prepareTitle(std::string_view title) {
  PreparedTitle result;
  const std::string s = asciiSigns(title);
  // Each '#' is tried until one starts a run; only the first run is used.
  for (std::size_t at = s.find('#'); at != std::string::npos; at = s.find('#', at + 1)) {
    const std::size_t end = episodeEnd(s, at);
    if (end == std::string::npos) continue;
    std::string part = s.substr(at, end - at);
    // Turning '#' into ',' lets repeated signs such as "#1#2" split into separate items, each read
    // for its leading integer.
    for (char& c : part)
      if (c == '#') c = ',';
    for (const std::string& item : fromCommaText(part)) result.numbers.push_back(readLeadingInt(item));
    result.hasEpisode = true;
    // The run is cut out and the text around it joined, so "Show#5" leaves "Show" with hasEpisode
    // set.
    result.text = std::string(trimBlanks(s.substr(0, at) + s.substr(end)));
    return result;
  }
  // Without a run, hasEpisode stays false and numbers stays empty.
  result.text = std::string(trimBlanks(s));
  return result;
}

KeywordMatcher::Entry KeywordMatcher::prepare(const TKeyword& k) {
  Entry e{};
  e.target = k.Target;
  e.recording = k.Recording;
  e.empty = k.Keyword.empty();
  // A leading '^' makes the rest of the keyword a prefix; otherwise the keyword is split into
  // comma words that must all occur.
  e.prefix = !e.empty && k.Keyword[0] == '^';
  if (e.prefix)
    e.prefixText = k.Keyword.substr(1);
  else
    e.words = fromCommaText(k.Keyword);
  for (std::string& w : fromCommaText(k.Excludes))
    if (!w.empty()) e.excludes.push_back(std::move(w));
  // No numbers means any episode qualifies.
  e.anyNumber = k.Numbers.empty();
  for (std::string item : fromCommaText(k.Numbers)) {
    for (char& c : item)
      if (c == '-') c = ',';
    const std::vector<std::string> parts = fromCommaText(item);
    NumberItem n{static_cast<int>(parts.size()), 0, 0};
    if (n.parts == 1) n.low = n.high = readLeadingInt(parts[0]);
    if (n.parts == 2) n.low = readLeadingInt(parts[0]), n.high = readLeadingInt(parts[1]);
    e.numbers.push_back(n);
  }
  return e;
}

KeywordMatcher::KeywordMatcher(const std::vector<TKeyword>& entries) {
  entries_.reserve(entries.size());
  for (const TKeyword& k : entries) entries_.push_back(prepare(k));
}

bool KeywordMatcher::numbersMatch(const Entry& entry, const PreparedTitle& title) {
  // True when any title number falls in any one- or two-part item's range.
  for (std::int64_t n : title.numbers)
    for (const NumberItem& item : entry.numbers)
      if ((item.parts == 1 || item.parts == 2) && item.low <= n && n <= item.high) return true;
  return false;
}

std::uint8_t KeywordMatcher::decide(const Entry& entry, const PreparedTitle& title) const {
  // A non-recording entry gives attention. A recording entry without numbers gives check. With
  // numbers, it gives check only when the title carried an episode in range, otherwise attention.
  if (!entry.recording) return kMarkAttention;
  if (entry.anyNumber) return kMarkCheck;
  return title.hasEpisode && numbersMatch(entry, title) ? kMarkCheck : kMarkAttention;
}

// The three texts an entry may search, the joined one made on first use.
struct KeywordMatcher::Texts {
  Texts(const PreparedTitle& t, const std::string& d) : title(t), description(d) {}

  const PreparedTitle& title;
  const std::string& description;
  std::string joined;
  bool haveJoined = false;

  // Target 1 searches the title, 2 the description, and anything else the title and description
  // joined, built at most once per record.
  std::string_view get(std::int32_t target) {
    if (target == 1) return title.text;
    if (target == 2) return description;
    if (!haveJoined) {
      joined.reserve(title.text.size() + description.size());
      joined = title.text;
      joined += description;
      haveJoined = true;
    }
    return joined;
  }
};

std::uint8_t KeywordMatcher::match(const TDataInfo& record) const {
  if (isManualMark(record.Mark)) return record.Mark;
  if (entries_.empty()) return kMarkNone;
  const PreparedTitle title = prepareTitle(record.Title);
  Texts texts{title, record.Description};
  for (const Entry& entry : entries_) {
    // Ends the whole search with no mark, not just this entry.
    if (entry.target < 0 || entry.target > 2) return kMarkNone;
    if (entry.empty) continue;
    const std::string_view text = texts.get(entry.target);
    // The prefix test runs on the whole target text, then every word must occur and no exclude
    // may; each loop stops as soon as pass is false.
    bool pass = entry.prefix ? beginsWith(text, entry.prefixText) : true;
    for (std::size_t i = 0; pass && i < entry.words.size(); ++i) pass = occurs(text, entry.words[i]);
    for (std::size_t i = 0; pass && i < entry.excludes.size(); ++i) pass = !occurs(text, entry.excludes[i]);
    // The first passing entry decides, so list order affects the result.
    if (pass) return decide(entry, title);
  }
  return kMarkNone;
}

}  // namespace mirabo
