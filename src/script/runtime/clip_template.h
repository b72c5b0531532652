#pragma once
// Clip templates: named record patterns that cut a page into records. A
// template is a list of steps; each step either skips up to its delimiter
// or captures the text up to its delimiter into a global variable.
//
// The compiler turns a template's body into steps and defines the template
// here; the clip (clipping.h) walks the steps over a page; the debugger
// shows them through templateDisplayText.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::script {

// Step kinds: 3 captures, any other value skips.
enum StepKind : std::uint8_t { kStepSkip = 0, kStepCapture = 3 };
// How a step's delimiter is searched.
enum StepMatch : std::uint8_t { kMatchText = 0, kMatchPattern = 1 };

struct TVariable {
  std::uint8_t kind = kStepSkip;
  std::uint8_t matchMode = kMatchText;
  std::int32_t slot = -1;  // global slot of the capture variable
  std::string name;        // the capture variable's name
  std::string delimiter;   // text or pattern ending the field; empty: to the end

  bool isCapture() const { return kind == kStepCapture; }
};

struct TListNode {
  std::string name;
  std::vector<TVariable> steps;
};

// The machine's templates, in definition order.
class TClipTemplates {
 public:
  // Defines `name` with these steps; a template of the same name (exact
  // case) is emptied and rebuilt in its place.
  TListNode& define(std::string_view name, std::vector<TVariable> steps);
  // The template named exactly so, or null.
  const TListNode* find(std::string_view name) const;
  std::size_t count() const { return templates_.size(); }
  // Name of template n (from 0); empty when there is none.
  std::string nameAt(std::size_t n) const;
  const TListNode* at(std::size_t n) const { return n < templates_.size() ? &templates_[n] : nullptr; }
  void clear() { templates_.clear(); }

 private:
  std::vector<TListNode> templates_;
};

// One line per step: the capture name (or "*" for a skip step), "!" for a
// pattern step, ":" and the delimiter with its line breaks shown as "\n";
// each line ends with CR LF.
std::string templateDisplayText(const TListNode& tpl);

}  // namespace mirabo::script
