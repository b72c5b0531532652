#pragma once
// Clip templates: named record patterns that cut a page into records. Each
// template is a chain of steps; a step skips up to its delimiter or
// captures the text up to its delimiter into a variable. The compiler
// defines them from the definition blocks of a script and fills in the
// capture variables' slots; the clip operation walks them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::script {

// One step of a template.
struct TVariable {
  static constexpr std::uint8_t kSkip = 0;
  static constexpr std::uint8_t kCapture = 3;
  std::uint8_t kind = kSkip;   // kCapture, anything else skips
  std::uint8_t match = 0;      // 0 plain text delimiter, 1 pattern
  std::int32_t slot = -1;      // global slot of the capture variable
  std::string name;            // capture variable's name
  std::string delimiter;
};

struct TListNode {
  std::string name;
  std::vector<TVariable> steps;
};

class TemplateStore {
 public:
  // Parses `text` into the template `name` (an existing one is emptied and
  // rebuilt in place) and returns it, so the caller can fill in slots.
  TListNode& define(const std::string& name, std::string_view text);
  // Exact, case-sensitive name; null when absent.
  const TListNode* find(std::string_view name) const;
  std::size_t count() const { return templates_.size(); }
  // Name of template n (from 0, in definition order); "" when there is none.
  std::string nameOf(std::size_t n) const;
  // One line per step: name (or "*"), "!" for a pattern, ":", delimiter
  // with line breaks shown as "\n"; CR LF after each.
  std::string displayText(std::string_view name) const;
  void clear() { templates_.clear(); }

 private:
  std::vector<std::unique_ptr<TListNode>> templates_;
};

// The steps of a template text (the parse behind `define`).
std::vector<TVariable> parseTemplate(std::string_view text);

}  // namespace mirabo::script
