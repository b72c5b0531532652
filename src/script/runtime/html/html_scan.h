#pragma once
// One pass over HTML text, cut into text runs, tags and comments. Shared by
// the text form, link and image extraction and tag case changing, so all of
// them agree on where a tag starts and ends.
//
// A tag runs from "<" to its closing ">"; quotes inside it protect ">". A
// quote that is never closed protects nothing (the tag ends at the next
// ">"), and a tag without any closing ">" runs to the end of the text. A
// comment runs from "<!--" to the next "-->" (or the end). "<" that is not
// followed by a letter, "/", "!" or "?" is plain text, as in browsers.
// Every byte is looked at a bounded number of times, so the scan is linear
// in the text whatever its shape.

#include <cstddef>
#include <string>
#include <string_view>

namespace mirabo::script {

enum class HtmlToken { Text, Tag, Comment, End };

// Finds the next occurrence of one byte, remembering the last answer so
// that searches from increasing positions never read a byte twice.
class NextByteFinder {
 public:
  explicit NextByteFinder(char c) : c_(c) {}
  std::size_t find(std::string_view text, std::size_t from);

 private:
  char c_;
  std::size_t searchedFrom_ = std::string_view::npos;
  std::size_t result_ = std::string_view::npos;
};

class HtmlScanner {
 public:
  explicit HtmlScanner(std::string_view html) : html_(html) {}

  // Advances to the next token. For Text the token is the run of bytes up
  // to the next tag; for Tag it is the text between "<" and ">" (name and
  // attributes, maybe with a leading "/"); for Comment the text between
  // "<!--" and "-->".
  HtmlToken next();
  std::string_view token() const { return token_; }
  // Byte offset in the page where the current token's markup begins.
  std::size_t tokenStart() const { return start_; }
  // Byte offset just past the current token's markup.
  std::size_t position() const { return pos_; }

 private:
  bool startsTag(std::size_t lt) const;
  void scanComment();
  void scanTag();

  std::string_view html_;
  std::size_t pos_ = 0;
  std::size_t start_ = 0;
  std::string_view token_;
  NextByteFinder lt_{'<'}, dquote_{'"'}, squote_{'\''};
};

// True for the blanks that separate words inside a tag: blank, tab, CR, LF.
constexpr bool isTagBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The tag's name (after an optional "/") in upper case; empty when the tag
// does not start with a name character.
std::string tagNameUpper(std::string_view tagText);
// True for a closing tag ("/" first).
inline bool isClosingTag(std::string_view tagText) {
  return !tagText.empty() && tagText[0] == '/';
}
// True when the tag text, compared without regard to letter case, begins
// with `upperPrefix` (given in upper case).
bool tagStartsWith(std::string_view tagText, std::string_view upperPrefix);

}  // namespace mirabo::script
