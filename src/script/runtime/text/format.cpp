/*
 * Implements FMTSTR. formatValues copies the format character by character. At each "%",
 * readConversion parses flags, width and letter, converted turns the next value into text, and
 * appendPadded pads it into the output. Only "%d" and "%s" take values, in order; any other letter
 * takes none and writes nothing. Output growth is checked before each padded append, so an
 * oversized result ends the run before it is built.
 */
#include "script/runtime/text/format.h"

#include <algorithm>

#include "common/sjis.h"
#include "script/runtime/vm/text_limit.h"

namespace mirabo::script {
namespace {

constexpr std::size_t kMaxWidth = 65536;

struct Conversion {
  bool left = false, zeros = false;
  std::size_t width = 0;
  char letter = 0;  // 0 when the format ends inside the conversion
};

// Reads flags, width and letter after a "%"; `i` ends past the letter.
Conversion readConversion(std::string_view f, std::size_t& i) {
  Conversion s;
  // Flags may come in any order and repeat.
  for (; i < f.size() && (f[i] == '-' || f[i] == '0'); ++i) (f[i] == '-' ? s.left : s.zeros) = true;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
    s.width = std::min(kMaxWidth, s.width * 10 + static_cast<std::size_t>(f[i] - '0'));
  if (i < f.size()) {
    s.letter = f[i];
    // nextChar steps over a two-byte letter whole.
    i = nextChar(f, i);
  }
  return s;
}

std::string converted(const Conversion& s, const TValue* v) {
  // No value left gives the empty text, which appendPadded still pads to the width.
  if (!v) return {};
  if (s.letter == 's') return v->asText();
  return std::to_string(v->isInt() ? v->Number : textToInt(v->Text));
}

void appendPadded(std::string& out, const Conversion& s, std::string body) {
  checkTextGrowth(out.size(), std::max(body.size(), s.width));
  if (body.size() >= s.width) {
    out += body;
  } else if (s.left) {
    out += body;
    out.append(s.width - body.size(), ' ');
  } else if (s.zeros && s.letter == 'd' && !body.empty()) {
    const std::size_t sign = body[0] == '-' ? 1 : 0;
    body.insert(sign, s.width - body.size(), '0');
    out += body;
  } else {
    out.append(s.width - body.size(), ' ');
    out += body;
  }
}

}  // namespace

std::string formatValues(std::string_view format, const std::vector<TValue>& values) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      const std::size_t len = charLen(format, i);
      out.append(format.substr(i, len));
      i += len;
      continue;
    }
    ++i;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    const Conversion s = readConversion(format, i);
    // Letter 0 (format ended inside the conversion) and other letters land here without using a
    // value.
    if (s.letter != 'd' && s.letter != 's') continue;
    const TValue* v = next < values.size() ? &values[next] : nullptr;
    ++next;
    appendPadded(out, s, converted(s, v));
  }
  return out;
}

}  // namespace mirabo::script
