#pragma once
// Attribute values of one tag's text (name and attributes, as the HTML
// scanner hands it out).

#include <string>
#include <string_view>

namespace mirabo::script {

// The value of the attribute `upperName` (given in upper case, e.g. "HREF")
// as written in the tag (letter case kept). Attribute names are compared
// without regard to case and only where an attribute name stands: text
// inside quoted values and longer names ("CONTENT-TYPE" for "TYPE") never
// count. A value in double or single quotes runs to the matching quote (an
// unclosed quote gives the empty value); otherwise it runs to the first
// blank, tab, line break, ">" or the end. Empty when the attribute is
// missing or has no value.
std::string attributeValue(std::string_view tagText, std::string_view upperName);

// True when the tag has the attribute at all (with or without a value).
bool hasAttribute(std::string_view tagText, std::string_view upperName);

}  // namespace mirabo::script
