/*
 * Splits an HTML string into text, tag and comment tokens, one token per call to next, which moves
 * pos_ past each token's markup. Three NextByteFinder caches, for '<' and the two quote bytes,
 * remember their last hit, so repeated searches over the same text never reread bytes.
 * tagNameUpper and tagStartsWith work on the tag text that next hands out.
 */
#include "script/runtime/html/html_scan.h"

namespace mirabo::script {

namespace {
constexpr auto npos = std::string_view::npos;

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isNameChar(char c) {
  return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '!' ||
         c == '?';
}
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

std::size_t NextByteFinder::find(std::string_view text, std::size_t from) {
  // A previous search from searchedFrom_ saw no matching byte before result_, so any start between
  // the two has the same answer: after a hit at 12 from 5, find(text, 9) returns 12 without
  // reading. The cache assumes the same text on every call.
  if (searchedFrom_ != npos && from >= searchedFrom_ && (result_ == npos || from <= result_))
    return result_;
  searchedFrom_ = from;
  result_ = from < text.size() ? text.find(c_, from) : npos;
  return result_;
}

bool HtmlScanner::startsTag(std::size_t lt) const {
  // A '<' as the very last byte is text.
  if (lt + 1 >= html_.size()) return false;
  const char c = html_[lt + 1];
  return isAsciiLetter(c) || c == '/' || c == '!' || c == '?';
}

HtmlToken HtmlScanner::next() {
  if (pos_ >= html_.size()) return HtmlToken::End;
  start_ = pos_;
  std::size_t lt = lt_.find(html_, pos_);
  while (lt != npos && !startsTag(lt)) lt = lt_.find(html_, lt + 1);
  if (lt != pos_) {
    pos_ = lt == npos ? html_.size() : lt;
    token_ = html_.substr(start_, pos_ - start_);
    return HtmlToken::Text;
  }
  if (html_.compare(pos_, 4, "<!--") == 0) {
    scanComment();
    return HtmlToken::Comment;
  }
  scanTag();
  return HtmlToken::Tag;
}

void HtmlScanner::scanComment() {
  const std::size_t body = pos_ + 4;
  const std::size_t end = html_.find("-->", body);
  if (end == npos) {
    token_ = html_.substr(body);
    pos_ = html_.size();
  } else {
    token_ = html_.substr(body, end - body);
    pos_ = end + 3;
  }
}

void HtmlScanner::scanTag() {
  const std::size_t body = pos_ + 1;
  std::size_t i = body;
  // '>' and the quotes are below 0x40, so they are never trail bytes.
  while (i < html_.size()) {
    const char c = html_[i];
    if (c == '>') break;
    if (c == '"' || c == '\'') {
      NextByteFinder& f = c == '"' ? dquote_ : squote_;
      // After an unclosed quote the cache holds npos, so any later quote of the same kind is
      // answered at once, which keeps the scan linear.
      const std::size_t close = f.find(html_, i + 1);
      i = close == npos ? i + 1 : close + 1;  // an unclosed quote protects nothing
      continue;
    }
    ++i;
  }
  token_ = html_.substr(body, i - body);
  pos_ = i < html_.size() ? i + 1 : html_.size();
}

std::string tagNameUpper(std::string_view tagText) {
  std::size_t i = isClosingTag(tagText) ? 1 : 0;
  std::string name;
  // "/td class=x" gives "TD".
  for (; i < tagText.size() && isNameChar(tagText[i]); ++i) name += upper(tagText[i]);
  return name;
}

bool tagStartsWith(std::string_view tagText, std::string_view upperPrefix) {
  if (tagText.size() < upperPrefix.size()) return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i)
    if (upper(tagText[i]) != upperPrefix[i]) return false;
  return true;
}

}  // namespace mirabo::script
