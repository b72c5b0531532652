/*
 * Turns a link found on a page into an absolute address against that page's address. absoluteUrl
 * first replaces a "javascript:" link by the address it opens and cuts query and fragment off the
 * page address. It then takes the first matching case: known scheme, "//" link, "/" link, "?" or
 * "#" link, or a folder-relative link. The last case goes through relativeTo, which uses
 * baseFolder and originLength to climb "../" steps no higher than the host.
 */
#include "script/runtime/text/url_resolve.h"

#include <algorithm>

#include "common/sjis.h"

namespace mirabo::script {

namespace {
constexpr auto npos = std::string_view::npos;

// Links starting with one of these are already absolute.
constexpr std::string_view kSchemePrefixes[] = {
    "http://", "https://", "ftp://", "news:", "gopher://",
    "wais://", "telnet://", "file:///", "mailto:",
};

// A prefix longer than `s` never matches, so the substr below never runs short.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

bool hasSchemePrefix(std::string_view link) {
  for (std::string_view p : kSchemePrefixes)
    if (startsWithNoCase(link, p)) return true;
  return false;
}

// The text between `opener` and the next "'"; empty when either is missing.
std::string_view quotedAfter(std::string_view s, std::string_view opener) {
  // Example: "wopen('a.html','x')" with opener "wopen('" gives "a.html".
  const std::size_t at = s.find(opener);
  if (at == npos) return {};
  const std::size_t from = at + opener.size();
  const std::size_t close = s.find('\'', from);
  return close == npos ? std::string_view{} : s.substr(from, close - from);
}

// The address a "javascript:" link opens, or empty.
std::string_view scriptTarget(std::string_view code) {
  // "wopen(" must open the code, while "window.open(" may appear anywhere; both need a single
  // quote right after the parenthesis, or nothing is found.
  if (code.starts_with("wopen(")) return quotedAfter(code, "wopen('");
  if (code.find("window.open(") != npos) return quotedAfter(code, "window.open('");
  return {};
}

// Length of "scheme://host" at the start of the base, or 0 without "://".
std::size_t originLength(std::string_view base) {
  const std::size_t sep = base.find("://");
  if (sep == npos) return 0;
  const std::size_t slash = base.find('/', sep + 3);
  return slash == npos ? base.size() : slash;
}

// The base's folder, ending in "/".
std::string baseFolder(std::string_view base) {
  const std::size_t origin = originLength(base);
  const std::size_t last = base.rfind('/');
  if (last == npos || last < origin) return std::string(base.substr(0, origin)) + (origin ? "/" : "");
  return std::string(base.substr(0, last + 1));
}

std::string relativeTo(std::string_view link, std::string_view base) {
  while (link.starts_with("./")) link.remove_prefix(2);
  std::string folder = baseFolder(base);
  const std::size_t root = originLength(base) + (originLength(base) ? 1 : 0);
  while (link.starts_with("../")) {
    link.remove_prefix(3);
    // The "../" is still dropped, so surplus steps simply vanish.
    if (folder.size() <= root) continue;  // already at the top
    const std::size_t prev = folder.rfind('/', folder.size() - 2);
    folder.resize(prev == npos || prev + 1 < root ? root : prev + 1);
  }
  return folder + std::string(link);
}
}  // namespace

std::string_view cutQuery(std::string_view address) {
  // Whichever of "?" and "#" comes first; when both are missing, npos keeps the whole address.
  return address.substr(0, std::min(address.find('?'), address.find('#')));
}

std::string absoluteUrl(std::string_view link, std::string_view pageAddress) {
  // 11 is the length of "javascript:"; a link with no recognised opener becomes empty and returns
  // below.
  if (startsWithNoCase(link, "javascript:")) link = scriptTarget(link.substr(11));
  if (link.empty()) return {};
  const std::string_view base = cutQuery(pageAddress);
  // An empty base, for example a page address starting with "?", leaves the link unchanged.
  if (base.empty() || hasSchemePrefix(link)) return std::string(link);
  if (link.starts_with("//")) {
    const std::size_t colon = base.find("://");
    return colon == npos ? "http:" + std::string(link) : std::string(base.substr(0, colon + 1)) + std::string(link);
  }
  if (link[0] == '/') {
    const std::size_t origin = originLength(base);
    if (origin == 0) return "http://" + std::string(base.substr(0, base.find('/'))) + std::string(link);
    return std::string(base.substr(0, origin)) + std::string(link);
  }
  // The base was already cut, so the link's query or fragment replaces the page's.
  if (link[0] == '?' || link[0] == '#') return std::string(base) + std::string(link);
  return relativeTo(link, base);
}

}  // namespace mirabo::script
