#pragma once
// Links, image and frame sources of a page, with absolute addresses.
//
// Link tags are recognised by prefix: every tag whose text begins with "A"
// (any case; AREA included) opens a link, every tag beginning with "/A"
// closes one, and an opening tag while a link is open closes that link
// without opening a new one. A link's text is the page text between its
// tags, blanks collapsed, character references decoded, trimmed.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::script {

// One item of a link or image list: the link text (or the image's ALT
// text) and the absolute address.
struct LinkItem {
  std::string text;
  std::string address;
};

// Which part of a link the pattern filters: its address (tested when the
// link opens) or its text (tested when it closes). An empty pattern lets
// every link through.
enum class LinkFilter { Address, Text };

// Calls `take` for every link in page order until it returns false.
void forEachLink(std::string_view page, std::string_view pageAddress, std::string_view pattern,
                 LinkFilter filter, const std::function<bool(LinkItem&)>& take);
std::vector<LinkItem> extractLinks(std::string_view page, std::string_view pageAddress,
                                   std::string_view pattern, LinkFilter filter);

// LINKS and link following: the address of the first link whose text
// matches `pattern`, or empty.
std::string firstLinkByText(std::string_view page, std::string_view pageAddress,
                            std::string_view pattern);

// Tags whose text begins with kImageTag ("IMG") or kFrameTag ("FRAME")
// give their SRC, made absolute; sources that are empty or do not match
// the pattern are left out. Items are (ALT value, address).
inline constexpr std::string_view kImageTag = "IMG";
inline constexpr std::string_view kFrameTag = "FRAME";
std::vector<LinkItem> extractSources(std::string_view page, std::string_view pageAddress,
                                     std::string_view pattern, std::string_view upperTagPrefix);
// The first such source address, or empty.
std::string firstSource(std::string_view page, std::string_view pageAddress,
                        std::string_view pattern, std::string_view upperTagPrefix);

// HREF: the value after the first " HREF=" (letters in any case); with
// `flag` 0, as many characters as `prefix` has are cut from its front. A
// value that ends up empty makes the search go on at the next " HREF=".
std::string hrefValue(std::string_view prefix, std::string_view page, int flag);

}  // namespace mirabo::script
