/*
 * Finds ARIB genres by their Japanese names and maps a genre and a sub-genre to English category
 * words. entries parses the embedded table once, on first use, into large genres and the middle
 * genres under them. findGenre searches it through lookup: first a whole name, then a
 * large-plus-middle name, then a single name piece. englishCategories picks between the genre and
 * the sub-genre. Names are compared after normalized.
 */
#include "app/core/genres.h"

#include <algorithm>
#include <stdexcept>

#include "common/encoding.h"

namespace mirabo::app {

extern const char kAribGenreTable[];

namespace {

constexpr std::string_view kDot = "・";

// "・", "／", "/" and the half-width dot read alike; blanks are dropped.
std::string normalized(std::string_view s) {
  static constexpr std::string_view kSeparators[] = {"・", "／", "/", "･"};
  static constexpr std::string_view kBlanks[] = {" ", "　", "\t"};
  std::string out;
  std::size_t i = 0;
  // Example: "映画 / 洋画" becomes "映画・洋画"; at each position a separator is checked before a blank,
  // and any other byte is copied one at a time.
  while (i < s.size()) {
    bool done = false;
    for (std::string_view sep : kSeparators)
      if (s.substr(i, sep.size()) == sep) {
        out += kDot;
        i += sep.size();
        done = true;
        break;
      }
    for (std::string_view blank : kBlanks)
      if (!done && s.substr(i, blank.size()) == blank) {
        i += blank.size();
        done = true;
      }
    if (!done) out += s[i++];
  }
  return out;
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(sep, start);
    out.emplace_back(s.substr(start, at == std::string_view::npos ? s.npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + sep.size();
  }
}

struct Entry {
  AribGenre genre;
  std::vector<std::string> names;  // normalized
  std::vector<std::string> parts;  // the names' pieces between dots
};

// Only digits and upper-case A to F are accepted; any other character is a table error.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::logic_error(std::string("genre table: bad code digit ") + c);
}

// A line has four tab-separated fields: one or two hex digits for the large (and middle) code, the
// names separated by "|", the English word, and the extra words separated by "|". In the last two
// fields, "-" on a middle line copies the large genre's value, and "." means none.
Entry parseLine(const std::string& line, const Entry* large) {
  const std::vector<std::string> f = split(line, "\t");
  if (f.size() != 4 || f[0].empty() || f[0].size() > 2)
    throw std::logic_error("genre table: bad line: " + line);
  if (f[0].size() == 1) large = nullptr;  // a large genre inherits nothing
  Entry e;
  e.genre.large = hexDigit(f[0][0]);
  if (f[0].size() == 2) {
    if (!large || large->genre.large != e.genre.large)
      throw std::logic_error("genre table: middle genre before its large one: " + line);
    e.genre.middle = hexDigit(f[0][1]);
  }
  const std::vector<std::string> names = split(f[1], "|");
  e.genre.name = names.front();
  for (const std::string& n : names) {
    e.names.push_back(normalized(n));
    for (std::string& p : split(e.names.back(), kDot)) e.parts.push_back(std::move(p));
  }
  e.genre.english = f[2] == "-" && large ? large->genre.english : f[2] == "." ? "" : f[2];
  if (f[3] == "-" && large)
    e.genre.words = large->genre.words;
  else if (f[3] != "." && f[3] != "-")
    e.genre.words = split(f[3], "|");
  return e;
}

const std::vector<Entry>& entries() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> out;
    std::size_t largeAt = 0;
    // Lines starting with "#" are skipped and a trailing carriage return is dropped, so the table
    // may use CRLF line ends.
    for (std::string& line : split(kAribGenreTable, "\n")) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const Entry* large = out.empty() ? nullptr : &out[largeAt];
      out.push_back(parseLine(line, large));
      // A middle line is checked against the latest large line, so each middle must follow its own
      // large genre.
      if (out.back().genre.middle < 0) largeAt = out.size() - 1;
    }
    return out;
  }();
  return table;
}

bool has(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Large genres first, then middle ones; within `large` its middles come
// before anything else.
const Entry* lookup(const std::string& text, int large,
                    std::vector<std::string> Entry::*names) {
  // With a known large genre, its own middles are tried first, so a name shared by middles of
  // several large genres resolves under that one.
  if (large >= 0)
    for (const Entry& e : entries())
      if (e.genre.large == large && e.genre.middle >= 0 && has(e.*names, text)) return &e;
  for (bool middles : {false, true})
    for (const Entry& e : entries())
      if ((e.genre.middle >= 0) == middles && has(e.*names, text)) return &e;
  return nullptr;
}

}  // namespace

const AribGenre* findGenre(std::string_view utf8Text, int large) {
  const std::string text = normalized(utf8Text);
  if (text.empty()) return nullptr;
  if (const Entry* e = lookup(text, large, &Entry::names)) return &e->genre;
  // "映画・洋画": a large genre's name, then one of its middles.
  for (std::size_t at = text.find(kDot); at != std::string::npos; at = text.find(kDot, at + 1)) {
    // The part before a dot must name a large genre and the part after must name one of its
    // middles; otherwise the next dot is tried.
    const Entry* head = lookup(text.substr(0, at), -1, &Entry::names);
    if (!head || head->genre.middle >= 0) continue;
    const std::string tail = text.substr(at + kDot.size());
    if (const Entry* e = lookup(tail, head->genre.large, &Entry::names);
        e && e->genre.large == head->genre.large)
      return &e->genre;
  }
  // One piece of a name: "料理" for "グルメ・料理".
  if (const Entry* e = lookup(text, large, &Entry::parts)) return &e->genre;
  return nullptr;
}

std::vector<std::string> englishCategories(const std::string& sjisGenre,
                                           const std::string& sjisSubGenre) {
  const AribGenre* main = findGenre(sjisToUtf8(sjisGenre));
  const AribGenre* sub = findGenre(sjisToUtf8(sjisSubGenre), main ? main->large : -1);
  // The sub-genre refines the genre when it is one of its middles (or
  // stands alone); a sub-genre of another large genre does not override.
  const AribGenre* g = main;
  // Example: a genre in large 6 and a sub-genre that is a middle of 6 give the sub-genre's words;
  // a sub-genre under another large genre leaves the genre's words.
  if (sub && (!main || (sub->large == main->large && sub->middle >= 0))) g = sub;
  std::vector<std::string> out;
  if (!g) return out;
  if (!g->english.empty()) out.push_back(g->english);
  for (const std::string& w : g->words)
    if (!has(out, w)) out.push_back(w);
  return out;
}

const std::vector<AribGenre>& aribGenres() {
  static const std::vector<AribGenre> list = [] {
    std::vector<AribGenre> out;
    for (const Entry& e : entries()) out.push_back(e.genre);
    return out;
  }();
  return list;
}

}  // namespace mirabo::app
