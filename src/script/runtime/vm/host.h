#pragma once
// What the machine asks of a user interface. The GUI implements it with Qt,
// the CLI with the terminal, tests with a recorder. All texts are CP932.

#include <string>

namespace mirabo::script {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
// Main-window states a script asks for (SHOWWINDOW), numbered as scripts
// give them.
enum class WindowState { Normal = 0, Shown = 1, Hidden = 2, Maximized = 3, Minimized = 4 };

// Caption of the message boxes the program shows.
inline constexpr const char* kAppTitle = "Mirabo";

class Host {
 public:
  virtual ~Host() = default;
  // Let pending user events run (Stop, repaints) during long work.
  virtual void processEvents() {}
  virtual MessageResult messageBox(const std::string& text, const std::string& caption,
                                   MessageButtons buttons) {
    (void)text; (void)caption;
    return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
               ? MessageResult::No : MessageResult::Ok;
  }
  // Returns false when the user cancels; `value` holds the default on entry.
  virtual bool inputDialog(const std::string& caption, const std::string& prompt,
                           std::string& value) {
    (void)caption; (void)prompt; (void)value;
    return false;
  }
  virtual void showWindow(bool show) { (void)show; }
  // A window state asked for by a script; by default only shown or hidden.
  virtual void setWindowState(WindowState state) { showWindow(state != WindowState::Hidden); }
  virtual std::string clipboardText() { return {}; }
  virtual void setClipboardText(const std::string& text) { (void)text; }
  // The four status-bar panels, 0..3.
  virtual void setStatus(int panel, const std::string& text) { (void)panel; (void)text; }
  // Open a file or address with the desktop's default handler.
  virtual bool shellOpen(const std::string& target) { (void)target; return false; }
  // A line of script output (PRINT).
  virtual void printLine(const std::string& text) { (void)text; }
};

// The do-nothing host.
class NullHost final : public Host {};

}  // namespace mirabo::script
