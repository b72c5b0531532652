#pragma once
// The character references that stripped text and link texts decode.

#include <string>

namespace mirabo::script {

// Decodes, in this order and without regard to letter case, "&amp;" to
// "&", "&lt;" to "<", "&gt;" to ">", "&quot;" to a double quote, "&nbsp;"
// to a blank and "&copy;" to "@". Each is one pass over the whole text, so
// "&amp;lt;" ends as "<".
void decodeCharRefs(std::string& text);

}  // namespace mirabo::script
