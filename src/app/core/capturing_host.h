#pragma once
// A host that passes everything on to another (or answers as the do-nothing
// host) and keeps what a script shows: its PRINT lines, and its message
// boxes as "[message] " lines. Recording and replaying runs compare these.

#include <string>

#include "script/script_system.h"

namespace mirabo::app {

class CapturingHost final : public script::Host {
 public:
  explicit CapturingHost(script::Host* inner = nullptr) : inner_(inner ? inner : &null_) {}

  // UTF-8 lines, each ending in LF.
  const std::string& output() const { return output_; }
  void clearOutput() { output_.clear(); }

  void processEvents() override { inner_->processEvents(); }
  script::MessageResult messageBox(const std::string& text, const std::string& caption,
                                   script::MessageButtons buttons) override;
  bool inputDialog(const std::string& caption, const std::string& prompt,
                   std::string& value) override {
    return inner_->inputDialog(caption, prompt, value);
  }
  void showWindow(bool show) override { inner_->showWindow(show); }
  void setWindowState(script::WindowState state) override { inner_->setWindowState(state); }
  std::string clipboardText() override { return inner_->clipboardText(); }
  void setClipboardText(const std::string& text) override { inner_->setClipboardText(text); }
  void setStatus(int panel, const std::string& text) override { inner_->setStatus(panel, text); }
  bool shellOpen(const std::string& target) override { return inner_->shellOpen(target); }
  void printLine(const std::string& text) override;

 private:
  void keep(const std::string& prefix, const std::string& sjisText);

  script::NullHost null_;
  script::Host* inner_;
  std::string output_;
};

}  // namespace mirabo::app
