// Expansion of "double-quoted" strings: backslash escapes and %NAME% global
// variable references.

#include <string>

#include "common/sjis.h"
#include "script/runtime/vm/machine.h"

namespace mirabo::script {

namespace {

bool isNameByte(char c) {
  return c == '@' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// End of the name starting at i: "@", "_", ASCII letters and double-byte
// characters (digits end it).
std::size_t nameEnd(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    if (isLeadByte(s[i]) && i + 1 < s.size()) {
      i += 2;
    } else if (isNameByte(s[i])) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// Appends what a backslash followed by s[i] stands for; returns the index
// after the escape.
std::size_t appendEscape(std::string_view s, std::size_t i, std::string& out) {
  const char c = s[i];
  if (c == 'n') {
    out += "\r\n";
  } else if (c == 't') {
    out += '\t';
  } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
    return i + 2;  // line continuation
  } else {
    out += c;
  }
  return i + 1;
}

}  // namespace

std::string TMachine::expand(std::string_view s) const {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (isLeadByte(c) && i + 1 < s.size()) {
      out.append(s.substr(i, 2));
      i += 2;
    } else if (c == '\\' && i + 1 < s.size()) {
      i = appendEscape(s, i + 1, out);
    } else if (c == '%') {
      const std::size_t end = nameEnd(s, i + 1);
      if (end < s.size() && s[end] == '%') {
        const int g = names ? names->globalSlot(s.substr(i + 1, end - i - 1)) : -1;
        if (g >= 0) out += slotValue(g).isString() ? slotValue(g).Text : std::to_string(slotValue(g).Number);
        i = end + 1;
      } else {
        out.append(s.substr(i, end - i));
        i = end;
      }
    } else {
      out += c;  // also a backslash at the very end
      ++i;
    }
  }
  return out;
}

}  // namespace mirabo::script
