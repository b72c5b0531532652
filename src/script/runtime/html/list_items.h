#pragma once
// The items of the list functions that FOREACH walks. Each producer returns
// the items of one list; the LIST family wraps them into an iteration list
// (iter_list.h) and a clip into record lists (clipping.h).

#include <cstdint>
#include <string_view>
#include <vector>

#include "script/runtime/html/iter_list.h"
#include "script/runtime/html/links.h"

namespace mirabo::script {

// @SPLIT: the pieces between occurrences of `separator` (plain text), keys
// "1", "2", ... The text after the last separator is a piece only when it is
// not empty. An empty separator gives the whole text as one piece.
std::vector<TVarNode> splitItems(std::string_view text, std::string_view separator, bool trim);

// @WRAPSTR: blocks from a match of `startPattern` to the end of the next
// match of `endPattern` (or to the end of the text), markers included,
// keys "1", "2", ... The next search starts after the block.
std::vector<TVarNode> wrapItems(std::string_view text, std::string_view startPattern,
                                std::string_view endPattern, bool trim);

// @LINES: the lines of the text (ended by CR LF, LF or CR; a final line
// break adds no empty line), keys "0", "1", ...
std::vector<TVarNode> lineItems(std::string_view text, bool trim);

// @CSV: the comma-text items of the text, keys "0", "1", ...
std::vector<TVarNode> csvItems(std::string_view text, bool trim);

// @RECORDS: store indexes from `from` to `storeCount` - 1 as numbers with
// their decimal form as key and an empty value (a negative start counts
// from 0).
std::vector<TVarNode> recordItems(std::int32_t from, std::int32_t storeCount);

// @INDEXLINK (address filter), @READLINK (text filter) and @IMGSRC:
// (0, link text or ALT text, absolute address).
std::vector<TVarNode> linkItems(std::string_view page, std::string_view pageAddress,
                                std::string_view pattern, LinkFilter filter);
std::vector<TVarNode> imageItems(std::string_view page, std::string_view pageAddress,
                                 std::string_view pattern);

}  // namespace mirabo::script
