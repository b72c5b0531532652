/*
 * Finds links and image or frame sources in a page by running HtmlScanner over it. For links,
 * LinkWalker follows tags and text: an opening tag records its resolved HREF and starts collecting
 * text, and the closing tag decodes and trims that text and passes the item to the caller's
 * callback, whose false stops the walk. Sources come from single tags, with SRC made absolute and
 * ALT as the text. hrefValue instead scans the raw page bytes for " HREF=" without tokenizing.
 */
#include "script/runtime/html/links.h"

#include "common/sjis.h"
#include "script/runtime/html/char_refs.h"
#include "script/runtime/html/html_scan.h"
#include "script/runtime/pattern/pattern.h"
#include "script/runtime/html/tag_attrs.h"
#include "script/runtime/text/url_resolve.h"

namespace mirabo::script {

namespace {
bool passes(std::string_view text, std::string_view pattern) {
  return pattern.empty() || patternContains(text, pattern);
}

// Collects the text of the open link: control characters skipped, blanks
// collapsed, ">" outside a tag clears it.
void collectLinkText(std::string& pending, std::string_view s) {
  for (char c : s) {
    // Tabs, CR and LF are dropped rather than turned into blanks, so "a\nb" collects as "ab".
    // Bytes above 0x20 are kept, including those of double-byte characters.
    const auto b = static_cast<unsigned char>(c);
    if (c == '>') {
      pending.clear();
    } else if (b > 0x20) {
      pending += c;
    } else if (c == ' ' && !pending.empty() && pending.back() != ' ') {
      pending += ' ';
    }
  }
}

class LinkWalker {
 public:
  LinkWalker(std::string_view base, std::string_view pattern, LinkFilter filter,
             const std::function<bool(LinkItem&)>& take)
      : base_(base), pattern_(pattern), filter_(filter), take_(take) {}

  // False when the taker wants no more links.
  bool tag(std::string_view t) {
    // "/A" does not begin with "A", so closing tags fall through to the next test.
    if (tagStartsWith(t, "A")) {
      if (!open_) {
        openLink(t);
        return true;
      }
      return closeLink();
    }
    if (tagStartsWith(t, "/A")) return closeLink();
    return true;
  }
  void text(std::string_view s) {
    if (open_) collectLinkText(pending_, s);
  }

 private:
  void openLink(std::string_view t) {
    pending_.clear();
    // An empty resolved address leaves the link closed, so its text is not collected and no item
    // is made.
    address_ = absoluteUrl(attributeValue(t, "HREF"), base_);
    if (filter_ == LinkFilter::Address && !passes(address_, pattern_)) address_.clear();
    open_ = !address_.empty();
  }
  bool closeLink() {
    bool more = true;
    if (open_) {
      decodeCharRefs(pending_);
      LinkItem item{std::string(trimBlanks(pending_)), std::move(address_)};
      // Under the address filter the pattern was already applied in openLink, so every open link
      // is handed on.
      if (filter_ == LinkFilter::Address || passes(item.text, pattern_)) more = take_(item);
    }
    pending_.clear();
    address_.clear();
    open_ = false;
    return more;
  }

  std::string_view base_, pattern_;
  LinkFilter filter_;
  // Held by reference, so the callback must outlive the walker, as it does inside forEachLink.
  const std::function<bool(LinkItem&)>& take_;
  std::string pending_, address_;
  bool open_ = false;
};

// Position just after the next " HREF=" at or after `from` (a character
// boundary), or npos. Double-byte characters are stepped over whole.
std::size_t nextHrefValue(std::string_view page, std::size_t from) {
  constexpr std::string_view kKey = " HREF=";
  // Stepping by whole characters keeps a trail byte equal to ' ' from matching. Only a real blank
  // before HREF counts, so an HREF preceded by a tab or a line break is not found.
  for (std::size_t i = from; i + kKey.size() <= page.size(); i = nextChar(page, i)) {
    if (page[i] == ' ' && equalsNoCase(page.substr(i, kKey.size()), kKey)) return i + kKey.size();
  }
  return std::string_view::npos;
}

// The value at `at`: quoted to the matching quote (empty when unclosed), or
// unquoted to the first blank, tab, line break or ">".
std::string_view valueAt(std::string_view page, std::size_t at) {
  if (at >= page.size()) return {};
  const char q = page[at];
  if (q == '"' || q == '\'') {
    const std::size_t close = page.find(q, at + 1);
    return close == std::string_view::npos ? std::string_view{} : page.substr(at + 1, close - at - 1);
  }
  std::size_t end = at;
  while (end < page.size() && !isTagBlank(page[end]) && page[end] != '>') ++end;
  return page.substr(at, end - at);
}

// `value` without its first `count` characters.
std::string_view dropChars(std::string_view value, std::size_t count) {
  std::size_t i = 0;
  // Counts characters, not bytes, so a double-byte character is dropped whole.
  for (; count > 0 && i < value.size(); --count) i = nextChar(value, i);
  return value.substr(i);
}
}  // namespace

void forEachLink(std::string_view page, std::string_view pageAddress, std::string_view pattern,
                 LinkFilter filter, const std::function<bool(LinkItem&)>& take) {
  LinkWalker walker(pageAddress, pattern, filter, take);
  HtmlScanner scan(page);
  // Comment tokens are ignored. A link still open when the page ends is never handed to `take`.
  for (HtmlToken t = scan.next(); t != HtmlToken::End; t = scan.next()) {
    if (t == HtmlToken::Text) {
      walker.text(scan.token());
    } else if (t == HtmlToken::Tag && !walker.tag(scan.token())) {
      return;
    }
  }
}

std::vector<LinkItem> extractLinks(std::string_view page, std::string_view pageAddress,
                                   std::string_view pattern, LinkFilter filter) {
  std::vector<LinkItem> out;
  forEachLink(page, pageAddress, pattern, filter, [&](LinkItem& item) {
    out.push_back(std::move(item));
    return true;
  });
  return out;
}

std::string firstLinkByText(std::string_view page, std::string_view pageAddress,
                            std::string_view pattern) {
  std::string address;
  forEachLink(page, pageAddress, pattern, LinkFilter::Text, [&](LinkItem& item) {
    address = std::move(item.address);
    // Returning false stops the walk at the first match.
    return false;
  });
  return address;
}

namespace {
void forEachSource(std::string_view page, std::string_view pageAddress, std::string_view pattern,
                   std::string_view upperTagPrefix, const std::function<bool(LinkItem&)>& take) {
  HtmlScanner scan(page);
  for (HtmlToken t = scan.next(); t != HtmlToken::End; t = scan.next()) {
    // Closing tags start with '/', so "/IMG" never matches the "IMG" prefix.
    if (t != HtmlToken::Tag || !tagStartsWith(scan.token(), upperTagPrefix)) continue;
    LinkItem item{{}, absoluteUrl(attributeValue(scan.token(), "SRC"), pageAddress)};
    if (item.address.empty() || !passes(item.address, pattern)) continue;
    item.text = attributeValue(scan.token(), "ALT");
    if (!take(item)) return;
  }
}
}  // namespace

std::vector<LinkItem> extractSources(std::string_view page, std::string_view pageAddress,
                                     std::string_view pattern, std::string_view upperTagPrefix) {
  std::vector<LinkItem> out;
  forEachSource(page, pageAddress, pattern, upperTagPrefix, [&](LinkItem& item) {
    out.push_back(std::move(item));
    return true;
  });
  return out;
}

std::string firstSource(std::string_view page, std::string_view pageAddress,
                        std::string_view pattern, std::string_view upperTagPrefix) {
  std::string address;
  forEachSource(page, pageAddress, pattern, upperTagPrefix, [&](LinkItem& item) {
    address = std::move(item.address);
    return false;
  });
  return address;
}

std::string hrefValue(std::string_view prefix, std::string_view page, int flag) {
  for (std::size_t at = nextHrefValue(page, 0); at != std::string_view::npos;
       at = nextHrefValue(page, at)) {
    std::string_view v = valueAt(page, at);
    // Characters are cut by count alone, without a check that the value begins with `prefix`:
    // prefix "ab" turns "abc/x" into "c/x".
    if (flag == 0) v = dropChars(v, charCount(prefix));
    if (!v.empty()) return std::string(v);
  }
  return {};
}

}  // namespace mirabo::script
