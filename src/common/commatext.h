#pragma once
// The program's two shared text forms.
//
// Comma text turns a list of texts into one line and back. Writing joins the
// items with ","; an item holding a byte 0x00-0x20, a double quote or a comma
// is put in double quotes with inner quotes doubled; a list of one empty
// item is written as "". Reading skips blanks and control bytes around
// items, lets a bare blank separate items like a comma, reads a quoted item
// up to its closing quote ("" inside stands for one quote; an unclosed quote
// runs to the end), and gives no item for a comma at the very end. A NUL
// byte ends the text when reading.
//
// Escaped text keeps one text free of blanks, commas, double quotes and line
// breaks so that it can sit bare in a comma text: TAB -> \t, LF -> \n,
// CR dropped, blank -> \s, '"' -> \q, ',' -> \c, '\' -> \\. Shift-JIS
// double-byte characters are copied whole, so a trail byte 0x5C stays as it
// is. Unescaping turns \n into CR LF.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo {

// The list as one comma-text line.
std::string toCommaText(const std::vector<std::string>& items);

// Appends one item, quoted when it needs to be (no separator is added).
void appendCommaItem(std::string& line, std::string_view item);

// Whether appendCommaItem puts the item in quotes: it holds a byte
// 0x00-0x20, a double quote or a comma, or ends in a lone lead byte.
bool commaItemNeedsQuotes(std::string_view item);

// The same for the escaped form of `text`: the bytes of
// appendCommaItem(line, escapeText(text)), escaped straight into `line`
// (escaped text rarely needs quotes; when it does, the two steps are taken).
void appendEscapedCommaItem(std::string& line, std::string_view text);

// True when appendEscapedCommaItem would write `text` as it is: no byte to
// escape or to quote, no backslash (not even a trail byte 0x5C, which is
// kept as it is but takes a closer look), and no lone lead byte at the end.
bool escapedCommaItemIsPlain(std::string_view text);

// The items of a comma-text line.
std::vector<std::string> fromCommaText(std::string_view text);

// The same into a caller's vector, reusing its strings' storage; `items` is
// resized to the number of items read. For hot loops over many lines.
void splitCommaText(std::string_view text, std::vector<std::string>& items);

// Each item in turn, with `raw`, its bytes as they stand in `text` (quotes
// included): commaItemAt(text, raw's offset) reads the same item again, so
// a caller can keep positions in the text instead of copies of its items.
void forEachCommaItem(std::string_view text,
                      const std::function<void(std::string_view raw, const std::string& item)>& visit);
std::string commaItemAt(std::string_view text, std::size_t offset);

std::string escapeText(std::string_view text);
std::string unescapeText(std::string_view text);

// The same appending to `out` (no allocation when `out` has room).
void appendEscaped(std::string& out, std::string_view text);
void appendUnescaped(std::string& out, std::string_view text);

}  // namespace mirabo
