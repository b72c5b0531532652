#pragma once
// A Host for tests: records everything the machine shows or asks, and
// answers dialogs from a script of answers queued by the test.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "script/runtime/vm/host.h"

namespace mirabo::testing {

class RecordingHost : public script::Host {
 public:
  struct Message {
    std::string text, caption;
    script::MessageButtons buttons;
  };
  struct Input {
    std::string caption, prompt, initial;
  };

  // What was shown or asked, in order.
  std::vector<Message> messages;
  std::vector<Input> inputs;
  std::vector<std::string> printed;
  std::vector<std::string> opened;
  std::vector<std::string> statusTexts[4];
  std::vector<bool> windowShows;
  std::vector<script::WindowState> windowStates;
  std::string clipboard;
  int eventCalls = 0;

  // Answers, used front first; when empty a message box answers Ok (or No
  // for yes/no questions) and an input dialog is cancelled.
  std::deque<script::MessageResult> messageAnswers;
  std::deque<std::optional<std::string>> inputAnswers;  // nullopt: Cancel
  bool shellOpenSucceeds = true;

  // Runs on every processEvents call (for example to press Stop).
  std::function<void()> onEvents;

  void processEvents() override;
  script::MessageResult messageBox(const std::string& text, const std::string& caption,
                                   script::MessageButtons buttons) override;
  bool inputDialog(const std::string& caption, const std::string& prompt,
                   std::string& value) override;
  void showWindow(bool show) override { windowShows.push_back(show); }
  void setWindowState(script::WindowState state) override {
    windowStates.push_back(state);
    Host::setWindowState(state);
  }
  std::string clipboardText() override { return clipboard; }
  void setClipboardText(const std::string& text) override { clipboard = text; }
  void setStatus(int panel, const std::string& text) override;
  bool shellOpen(const std::string& target) override;
  void printLine(const std::string& text) override { printed.push_back(text); }
};

}  // namespace mirabo::testing
