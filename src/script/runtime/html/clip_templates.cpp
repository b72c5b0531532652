/*
 * Parses template text into steps and keeps the named templates. A TemplateParser walks the text
 * once and gathers literal characters in a pending buffer. Each "${name}", "\*" or "!{...}!" ends
 * the pending literal as the last step's delimiter and may open a new step, and at the end the
 * leftover literal becomes the last step's delimiter. TemplateStore owns each template through a
 * unique pointer, so a node returned by define keeps its address when more are added. displayText
 * renders a parsed template back as text.
 */
#include "script/runtime/html/clip_templates.h"

#include "common/sjis.h"

namespace mirabo::script {

namespace {

// Lead bytes count as name characters so a double-byte name is accepted; field() then steps over
// its trail byte.
bool isNameChar(unsigned char c) {
  return c == '@' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z') || isLeadByte(c);
}

// Length of the line break at i (CR LF, LF or CR), 0 when none.
std::size_t lineBreakAt(std::string_view t, std::size_t i) {
  if (i >= t.size()) return 0;
  // CR LF is one break of length 2, and a lone CR or LF has length 1.
  if (t[i] == '\r') return i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
  return t[i] == '\n' ? 1 : 0;
}

class TemplateParser {
 public:
  // The parse starts with one skip step, so text before the first field is skipped up to its
  // delimiter.
  explicit TemplateParser(std::string_view t) : t_(t) { steps_.emplace_back(); }

  std::vector<TVariable> run() {
    while (i_ < t_.size()) step();
    steps_.back().delimiter = pending_;
    return std::move(steps_);
  }

 private:
  void step() {
    // A "${" whose name is not closed by "}" falls through and is copied as literal text.
    if (t_.compare(i_, 2, "${") == 0 && field()) return;
    if (t_.compare(i_, 2, "\\*") == 0) {
      i_ += 2;
      closeLiteral();
      return;
    }
    if (t_.compare(i_, 2, "!{") == 0) return pattern();
    // A backslash before a line break joins the lines and drops both. Before any other character
    // it copies that character literally, so "\${" is not a field.
    if (t_[i_] == '\\' && i_ + 1 < t_.size()) {
      if (const auto br = lineBreakAt(t_, i_ + 1)) {
        i_ += 1 + br;
        return;
      }
      i_ += 1;
      return copyChar();
    }
    if (const auto br = lineBreakAt(t_, i_)) {
      // Every line break in the template, of any form, becomes CR LF in the delimiter.
      pending_ += "\r\n";
      i_ += br;
      return;
    }
    copyChar();
  }

  void copyChar() {
    const std::size_t n = charLen(t_, i_);
    pending_.append(t_.substr(i_, n));
    i_ += n;
  }

  // "${name}": false (nothing consumed) when the name is not closed.
  bool field() {
    std::size_t j = i_ + 2;
    while (j < t_.size() && isNameChar(static_cast<unsigned char>(t_[j])))
      j += isLeadByte(t_[j]) && j + 1 < t_.size() ? 2 : 1;
    if (j >= t_.size() || t_[j] != '}') return false;
    const std::string name(t_.substr(i_ + 2, j - i_ - 2));
    i_ = j + 1;
    const bool hadLiteral = !pending_.empty();
    steps_.back().delimiter = pending_;
    pending_.clear();
    // For "<td>${name}</td>", the pending "<td>" ends the first skip step, a new step becomes the
    // capture of name, and run() later gives it "</td>" as its delimiter. With no literal before
    // the field, the current step itself turns into the capture.
    if (hadLiteral || name.empty()) steps_.emplace_back();
    steps_.back().kind = TVariable::kCapture;
    steps_.back().name = name;
    return true;
  }

  // A pending literal ends the last step, and a new skip step follows.
  void closeLiteral() {
    if (pending_.empty()) return;
    steps_.back().delimiter = pending_;
    pending_.clear();
    steps_.emplace_back();
  }

  // "!{pattern}!": the last step ends at a pattern match.
  void pattern() {
    closeLiteral();
    // An unclosed "!{" takes the rest of the text as the pattern.
    const auto close = t_.find("}!", i_ + 2);
    const std::size_t end = close == std::string_view::npos ? t_.size() : close;
    steps_.back().delimiter = std::string(t_.substr(i_ + 2, end - i_ - 2));
    steps_.back().match = 1;
    steps_.emplace_back();
    i_ = close == std::string_view::npos ? t_.size() : close + 2;
  }

  std::string_view t_;
  std::size_t i_ = 0;
  std::string pending_;
  std::vector<TVariable> steps_;
};

}  // namespace

std::vector<TVariable> parseTemplate(std::string_view text) { return TemplateParser(text).run(); }

TListNode& TemplateStore::define(const std::string& name, std::string_view text) {
  TListNode* node = nullptr;
  for (auto& t : templates_)
    if (t->name == name) node = t.get();
  // Redefining a name rebuilds the existing node in place, so a node keeps its address and its
  // place in the nameOf order.
  if (!node) {
    templates_.push_back(std::make_unique<TListNode>());
    node = templates_.back().get();
    node->name = name;
  }
  node->steps = parseTemplate(text);
  return *node;
}

const TListNode* TemplateStore::find(std::string_view name) const {
  for (const auto& t : templates_)
    if (t->name == name) return t.get();
  return nullptr;
}

std::string TemplateStore::nameOf(std::size_t n) const {
  return n < templates_.size() ? templates_[n]->name : std::string();
}

std::string TemplateStore::displayText(std::string_view name) const {
  const TListNode* t = find(name);
  if (!t) return {};
  std::string out;
  for (const auto& s : t->steps) {
    out += s.kind == TVariable::kCapture ? s.name : "*";
    if (s.match == 1) out += "!";
    out += ":";
    for (std::size_t i = 0; i < s.delimiter.size();) {
      // The parser stores breaks as CR LF, so each break in a delimiter shows as a single "\n".
      if (const auto br = lineBreakAt(s.delimiter, i)) {
        out += "\\n";
        i += br;
      } else {
        out += s.delimiter[i++];
      }
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace mirabo::script
