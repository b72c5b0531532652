#pragma once
// The script language's pattern matcher, on Shift-JIS bytes (a double-byte
// character is one character; comparison is case-sensitive).
//
//   A|B      alternatives, the first that matches at a start wins
//   ?        any one character (nothing at the end of the text)
//   *        the shortest run after which the rest of its alternative
//            matches; at the end of an alternative, all the rest of the text
//   $        ending an alternative: end of text or before CR / LF
//   \d \x \a \w \j   digit, hex digit, letter or "_", word char, double-byte
//   \n \r \t         CR LF or LF, CR, tab; "\" + other char: that char
//   [...]    one character of a set ("^" negates, "a-z" and double-byte ranges)
//   (...)    a group
//   + -      after a class, set or group: one or more, zero or more; greedy,
//            never giving back
//   ^ ~      at the very start: match only at line starts ("~" also skips
//            leading blanks and tabs)
//
// Groups are atomic: the first alternative of a group that matches is kept.
// For a fixed pattern a search costs O(n log n) in the text length n at
// worst, whatever the input (no backtracking blow-up): the pattern is
// compiled once, and what follows a "*" and the runs of repeated classes,
// sets and groups are remembered per position, so no position is retried.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirabo::script {

namespace pattern {
struct Program;
struct Scratch;
}  // namespace pattern

struct PatternMatch {
  std::size_t start = 0;  // byte offsets into the text, end exclusive
  std::size_t end = 0;
};

class Pattern {
 public:
  explicit Pattern(std::string_view source);
  ~Pattern();
  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;

  // The first match whose start is at or after `from` (a character
  // boundary of `text`). Line starts for "^" and "~" are judged in the
  // whole text.
  std::optional<PatternMatch> find(std::string_view text, std::size_t from = 0) const;

  bool contains(std::string_view text) const { return find(text).has_value(); }
  // The first match found covers the whole text.
  bool whole(std::string_view text) const;
  // The matched text, or empty.
  std::string extract(std::string_view text) const;

 private:
  std::unique_ptr<const pattern::Program> program_;
  std::unique_ptr<pattern::Scratch> scratch_;  // reused between searches
};

// One-shot forms for the built-ins; recently used patterns stay compiled
// (per thread).
std::optional<PatternMatch> patternFind(std::string_view text, std::string_view pattern,
                                        std::size_t from = 0);
bool patternContains(std::string_view text, std::string_view pattern);
bool patternWhole(std::string_view text, std::string_view pattern);
std::string patternExtract(std::string_view text, std::string_view pattern);

}  // namespace mirabo::script
