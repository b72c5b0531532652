#include "script/runtime/html/char_refs.h"

#include <cstring>
#include <string_view>

#include "common/sjis.h"

namespace mirabo::script {

namespace {
struct CharRef {
  std::string_view name;  // without "&" and ";"
  char replacement;
};

constexpr CharRef kCharRefs[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"nbsp", ' '}, {"copy", '@'},
};

// One pass replacing "&name;" (any letter case). "&" is never a trail byte,
// and the letters after it are single bytes when they match.
void replaceRef(std::string& text, const CharRef& ref) {
  std::size_t amp = text.find('&');
  if (amp == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  const std::size_t len = ref.name.size() + 2;
  for (; amp != std::string::npos; amp = text.find('&', amp + 1)) {
    if (amp + len > text.size() || text[amp + len - 1] != ';') continue;
    if (!equalsNoCase(std::string_view(text).substr(amp + 1, ref.name.size()), ref.name))
      continue;
    out.append(text, copied, amp - copied);
    out += ref.replacement;
    copied = amp + len;
    amp = copied - 1;
  }
  if (copied == 0) return;
  out.append(text, copied, std::string::npos);
  text.swap(out);
}
}  // namespace

void decodeCharRefs(std::string& text) {
  for (const CharRef& ref : kCharRefs) replaceRef(text, ref);
}

}  // namespace mirabo::script
