/*
 * Rewrites a page token by token. Markup of ordinary tags is copied with ASCII letters
 * case-changed, while quoted values, double-byte characters, "<!" tokens and all other tokens are
 * copied as they are.
 */
#include "script/runtime/html/tag_case.h"

#include "common/sjis.h"
#include "script/runtime/html/html_scan.h"

namespace mirabo::script {

namespace {
char toCase(char c, bool upper) {
  if (upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (!upper && c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

// Appends one tag's markup with its letters changed outside quoted values.
void appendTag(std::string& out, std::string_view markup, bool upper) {
  // Index 0 is the double quote and 1 the single quote. Once a kind has no closing quote, later
  // ones of that kind are plain characters, so the rest of the tag is not searched again for each
  // of them.
  bool unclosed[2] = {false, false};  // a quote kind known to have no close
  for (std::size_t i = 0; i < markup.size();) {
    const char c = markup[i];
    if ((c == '"' || c == '\'') && !unclosed[c == '\'']) {
      const std::size_t close = markup.find(c, i + 1);
      if (close != std::string_view::npos) {
        out.append(markup.substr(i, close + 1 - i));
        i = close + 1;
        continue;
      }
      unclosed[c == '\''] = true;
    }
    const std::size_t len = charLen(markup, i);
    if (len == 2)
      out.append(markup.substr(i, 2));
    else
      out += toCase(c, upper);
    i += len;
  }
}
}  // namespace

std::string changeTagCase(std::string_view html, bool upper) {
  std::string out;
  out.reserve(html.size());
  HtmlScanner scan(html);
  for (HtmlToken t = scan.next(); t != HtmlToken::End; t = scan.next()) {
    const std::string_view markup = html.substr(scan.tokenStart(), scan.position() - scan.tokenStart());
    if (t == HtmlToken::Tag && !markup.starts_with("<!"))
      appendTag(out, markup, upper);
    else
      out.append(markup);
  }
  return out;
}

}  // namespace mirabo::script
