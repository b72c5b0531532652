/*
 * Finds one attribute in a tag's text by walking its attributes in order with a small reader. The
 * reader skips the tag name, then reads each name and its optional value. The first attribute
 * whose name matches wins, and both public functions share that search.
 */
#include "script/runtime/html/tag_attrs.h"

#include "script/runtime/html/html_scan.h"

namespace mirabo::script {

namespace {
constexpr auto npos = std::string_view::npos;

struct Attribute {
  std::string_view name;
  std::string_view value;
  bool hasValue = false;
};

// The size check turns the prefix test into a whole-name test, so a name like "TYPES" never
// matches "TYPE".
bool nameEquals(std::string_view name, std::string_view upperName) {
  return name.size() == upperName.size() && tagStartsWith(name, upperName);
}

bool endsName(char c) { return isTagBlank(c) || c == '=' || c == '>' || c == '/'; }

// Walks the attributes of a tag one by one. The tag name itself (the first
// word) is skipped.
class AttributeReader {
 public:
  explicit AttributeReader(std::string_view tag) : t_(tag) {
    while (i_ < t_.size() && !isTagBlank(t_[i_])) ++i_;
  }

  bool next(Attribute& a) {
    skipSeparators();
    if (i_ >= t_.size()) return false;
    const std::size_t nameStart = i_;
    while (i_ < t_.size() && !endsName(t_[i_])) ++i_;
    // Without this step, a name-ending character other than "=" (such as ">") would leave the
    // position unmoved, and next() would return the same empty name forever. At "=" the empty name
    // stays and its value is read.
    if (i_ == nameStart && t_[i_] != '=') ++i_;  // a stray ">": step over it
    a = Attribute{t_.substr(nameStart, i_ - nameStart), {}, false};
    skipBlanks();
    if (i_ < t_.size() && t_[i_] == '=') {
      ++i_;
      skipBlanks();
      a.hasValue = true;
      a.value = readValue();
    }
    return true;
  }

 private:
  void skipBlanks() {
    while (i_ < t_.size() && isTagBlank(t_[i_])) ++i_;
  }
  void skipSeparators() {
    while (i_ < t_.size() && (isTagBlank(t_[i_]) || t_[i_] == '/')) ++i_;
  }
  std::string_view readValue() {
    if (i_ >= t_.size()) return {};
    const char q = t_[i_];
    if (q == '"' || q == '\'') {
      const std::size_t close = t_.find(q, i_ + 1);
      if (close == npos) {  // unclosed: empty, and nothing after it is read
        i_ = t_.size();
        return {};
      }
      std::string_view v = t_.substr(i_ + 1, close - i_ - 1);
      i_ = close + 1;
      return v;
    }
    const std::size_t start = i_;
    while (i_ < t_.size() && !isTagBlank(t_[i_]) && t_[i_] != '>') ++i_;
    return t_.substr(start, i_ - start);
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

bool findAttribute(std::string_view tagText, std::string_view upperName, Attribute& out) {
  AttributeReader reader(tagText);
  Attribute a;
  while (reader.next(a)) {
    if (nameEquals(a.name, upperName)) {
      out = a;
      return true;
    }
  }
  return false;
}
}  // namespace

std::string attributeValue(std::string_view tagText, std::string_view upperName) {
  Attribute a;
  if (!findAttribute(tagText, upperName, a)) return {};
  return std::string(a.value);
}

bool hasAttribute(std::string_view tagText, std::string_view upperName) {
  Attribute a;
  return findAttribute(tagText, upperName, a);
}

}  // namespace mirabo::script
