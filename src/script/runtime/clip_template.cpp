#include "script/runtime/clip_template.h"

namespace mirabo::script {

TListNode& TClipTemplates::define(std::string_view name, std::vector<TVariable> steps) {
  for (TListNode& t : templates_) {
    if (t.name == name) {
      t.steps = std::move(steps);
      return t;
    }
  }
  templates_.push_back(TListNode{std::string(name), std::move(steps)});
  return templates_.back();
}

const TListNode* TClipTemplates::find(std::string_view name) const {
  for (const TListNode& t : templates_)
    if (t.name == name) return &t;
  return nullptr;
}

std::string TClipTemplates::nameAt(std::size_t n) const {
  return n < templates_.size() ? templates_[n].name : std::string();
}

namespace {
// CR LF, a lone CR and a lone LF all show as "\n" ("\r" is never a trail
// byte, so a byte scan is safe).
void appendShownDelimiter(std::string& out, std::string_view d) {
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (d[i] == '\r' || d[i] == '\n') {
      out += "\\n";
      if (d[i] == '\r' && i + 1 < d.size() && d[i + 1] == '\n') ++i;
    } else {
      out += d[i];
    }
  }
}
}  // namespace

std::string templateDisplayText(const TListNode& tpl) {
  std::string out;
  for (const TVariable& s : tpl.steps) {
    out += s.isCapture() ? s.name : "*";
    if (s.matchMode == kMatchPattern) out += '!';
    out += ':';
    appendShownDelimiter(out, s.delimiter);
    out += "\r\n";
  }
  return out;
}

}  // namespace mirabo::script
