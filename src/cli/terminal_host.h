#pragma once
// The terminal as the machine's user interface: PRINT to standard output,
// messages to standard error, dialogs answer Cancel, and the event hook
// checks the stop signals and the time limit.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "script/script_system.h"

namespace mirabo::cli {

class TerminalHost : public script::Host {
 public:
  TerminalHost(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // Called (once) when Ctrl-C was pressed or the time limit passed.
  std::function<void()> onInterrupt;
  void setDeadline(double seconds);
  bool interrupted() const { return interrupted_; }
  bool verbose = false;  // status texts to standard error

  void processEvents() override;
  script::MessageResult messageBox(const std::string& text, const std::string& caption,
                                   script::MessageButtons buttons) override;
  bool inputDialog(const std::string& caption, const std::string& prompt,
                   std::string& value) override;
  void setStatus(int panel, const std::string& text) override;
  bool shellOpen(const std::string& target) override;
  void printLine(const std::string& text) override;
  std::string clipboardText() override { return clipboard_; }
  void setClipboardText(const std::string& text) override { clipboard_ = text; }

 private:
  std::ostream& out_;
  std::ostream& err_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool interrupted_ = false;
  std::string clipboard_;
};

// Installs the handler of SIGINT, SIGTERM and SIGHUP whose flag
// TerminalHost::processEvents reads, and ignores SIGPIPE.
void installInterruptHandler();

}  // namespace mirabo::cli
