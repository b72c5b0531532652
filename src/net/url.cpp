/*
 * Splits, normalises and reassembles request addresses. crackUrl checks the scheme, splits the
 * authority into user info, host and port, and decodes percent escapes in path and query except
 * structural ones; assembleUrl rebuilds an address from those parts and a path with query,
 * escaping any byte that may not stay raw. Malformed addresses return 12005 and bad scheme
 * characters 12006.
 */
#include "net/url.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "common/sjis.h"

namespace mirabo::net {
namespace {

constexpr int kErrorInvalidUrl = 12005;
constexpr int kErrorUnknownScheme = 12006;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The test i + 2 < size keeps both digit reads in range, so a trailing "%4" is not an escape.
bool isEscapeAt(std::string_view s, std::size_t i) {
  return i + 2 < s.size() && s[i] == '%' && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0;
}

// Characters whose escapes are kept: decoding them would change where the
// address' parts begin and end.
bool isStructural(unsigned char c) {
  return c == '%' || c == '&' || c == '=' || c == '#' || c == '?' || c == '/' || c == ';' ||
         c == '+';
}

// Example: "a%20b%2Fc" becomes "a b%2Fc": the space is decoded, while the escaped slash stays
// escaped and cannot turn into a path separator.
std::string decodeEscapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (isEscapeAt(s, i)) {
      const auto c = static_cast<unsigned char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      if (!isStructural(c)) {
        out.push_back(static_cast<char>(c));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// Runs after decodeEscapes, which keeps "%2B" escaped; escaping each literal '+' as well means
// every plus in the query reaches the server as "%2B".
std::string plusAsEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '+') out += "%2B";
    else out.push_back(c);
  }
  return out;
}

bool isSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Controls, space, bytes 0x7F and above and the listed characters are escaped by assembleUrl.
bool mayStayRaw(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
      return false;
    default:
      return true;
  }
}

// Splits "host[:port]" (with an optional "user:password@" in front and an
// IPv6 address in brackets). Returns false on a malformed port.
bool splitAuthority(std::string_view auth, UrlParts& parts) {
  // The last '@' ends the user info, so an '@' inside a password stays in userInfo.
  const std::size_t at = auth.rfind('@');
  if (at != std::string_view::npos) {
    parts.userInfo = std::string(auth.substr(0, at));
    auth.remove_prefix(at + 1);
  }
  std::size_t colon = std::string_view::npos;
  // A bracketed IPv6 host keeps its colons; only a colon right after ']' starts the port, and any
  // other character there fails.
  if (!auth.empty() && auth[0] == '[') {
    const std::size_t close = auth.find(']');
    if (close == std::string_view::npos) return false;
    if (close + 1 < auth.size()) {
      if (auth[close + 1] != ':') return false;
      colon = close + 1;
    }
  } else {
    colon = auth.rfind(':');
  }
  parts.host = std::string(auth.substr(0, colon));
  parts.port = defaultPort(parts.scheme);
  // An empty port as in "host:" keeps the scheme's default, and the host is taken without the
  // colon.
  if (colon == std::string_view::npos || colon + 1 == auth.size()) return true;
  const std::string_view digits = auth.substr(colon + 1);
  int port = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // Rejects non-digits, trailing text, overflow and ports outside 1..65535, e.g. ":8080x" or
  // ":70000".
  if (ec != std::errc() || end != digits.data() + digits.size() || port <= 0 || port > 65535)
    return false;
  parts.port = port;
  return true;
}

}  // namespace

std::string normalizeUrl(std::string_view text) {
  std::string url(text);
  // Empty text stays empty, and crackUrl then rejects it because it has no "://".
  if (!url.empty() && url.find("://") == std::string::npos) url = "http://" + url;
  return url;
}

int defaultPort(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return 0;
}

int crackUrl(std::string_view url, UrlParts& parts) {
  parts = UrlParts{};
  const std::size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return kErrorInvalidUrl;
  for (char c : url.substr(0, sep))
    if (!isSchemeChar(c)) return kErrorUnknownScheme;
  parts.scheme = asciiLower(url.substr(0, sep));
  std::string_view rest = url.substr(sep + 3);
  // The authority ends at the first '/', '?' or '#'; with none, the rest is all authority and the
  // path becomes "/".
  const std::size_t pathStart = rest.find_first_of("/?#");
  if (!splitAuthority(rest.substr(0, pathStart), parts)) return kErrorInvalidUrl;
  rest = pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
  const std::size_t query = rest.find_first_of("?#");
  parts.path = decodeEscapes(rest.substr(0, query));
  if (parts.path.empty()) parts.path = "/";
  // extra keeps the query and fragment together, starting with '?' or '#'.
  if (query != std::string_view::npos) parts.extra = plusAsEscape(decodeEscapes(rest.substr(query)));
  return 0;
}

// Example: ("/a?x=1", "y=2") gives "/a?x=1&y=2", while ("/a", "y=2") gives "/a?y=2".
std::string joinQuery(std::string_view path, std::string_view query) {
  std::string out(path);
  if (query.empty()) return out;
  out += out.find('?') == std::string::npos ? '?' : '&';
  out += query;
  return out;
}

std::string assembleUrl(const UrlParts& parts, std::string_view pathAndQuery) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = parts.scheme + "://";
  if (!parts.userInfo.empty()) out += parts.userInfo + "@";
  out += parts.host;
  // Port 0 (no explicit port on an unknown scheme) and the scheme's default port are left out.
  if (parts.port != 0 && parts.port != defaultPort(parts.scheme))
    out += ":" + std::to_string(parts.port);
  // A fragment is the browser's business, never sent.
  pathAndQuery = pathAndQuery.substr(0, pathAndQuery.find('#'));
  for (std::size_t i = 0; i < pathAndQuery.size(); ++i) {
    const auto c = static_cast<unsigned char>(pathAndQuery[i]);
    // A '%' stays raw only when it starts a valid escape: "%41" is kept, while "50%" becomes
    // "50%25".
    if (mayStayRaw(c) && (c != '%' || isEscapeAt(pathAndQuery, i))) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace mirabo::net
