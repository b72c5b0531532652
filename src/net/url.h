#pragma once
// Request addresses: the normalisation done when a URL is set, the split
// into parts, and the address handed to the transfer library.

#include <string>
#include <string_view>

namespace mirabo::net {

struct UrlParts {
  std::string scheme;    // lower case, e.g. "http"
  std::string userInfo;  // "user:password" when given, else empty
  std::string host;
  int port = 0;          // the scheme's default when not given
  std::string path;      // "/..." (escapes decoded)
  std::string extra;     // the query from "?" (escapes decoded, "+" sent as "%2B")
};

// "http://" is put in front of a non-empty text without "://" (any case).
std::string normalizeUrl(std::string_view text);

// Splits a normalised address. Escape sequences are decoded except those
// standing for a character that would change the address' structure
// ("%", "&", "=", "#", "?", "/", ";", "+"), which stay escaped. Every "+"
// of the query becomes "%2B", so a plus sign and its escaped form reach
// the server alike. Returns 0, or the library error code of a failed
// split (12005 malformed, 12006 unknown scheme).
int crackUrl(std::string_view url, UrlParts& parts);

// The scheme's default port (0 for schemes without one, such as "file").
int defaultPort(std::string_view scheme);

// Joins a query text to a path: "&" in front when the path already holds
// a "?", else "?". An empty query leaves the path as it is.
std::string joinQuery(std::string_view path, std::string_view query);

// The address for the transfer library: scheme, authority and the given
// path (with its query), bytes that may not appear raw in an address
// (blanks, controls, 8-bit bytes, a "%" not starting an escape, ...)
// written as escapes.
std::string assembleUrl(const UrlParts& parts, std::string_view pathAndQuery);

}  // namespace mirabo::net
