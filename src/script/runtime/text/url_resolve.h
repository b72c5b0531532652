#pragma once
// Absolute addresses for links, image sources and form actions, resolved
// against the address of the current page.

#include <string>
#include <string_view>

namespace mirabo::script {

// The address without query and fragment (cut at the first "?" or "#").
std::string_view cutQuery(std::string_view address);

// The absolute form of `link` on the page at `pageAddress`:
// - "javascript:" links give the address inside wopen('...') or
//   window.open('...'), or nothing;
// - links that start with a known scheme ("http://", "mailto:", ...) stay;
// - "/x" keeps the scheme and host of the page, "//host/x" its scheme;
// - "?q" and "#f" attach to the page address itself;
// - anything else is relative to the page's folder, with leading "./"
//   dropped and each leading "../" going one folder up (never above the
//   host).
std::string absoluteUrl(std::string_view link, std::string_view pageAddress);

}  // namespace mirabo::script
