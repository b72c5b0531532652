#pragma once
// Dialog and shell services for widget tests: every question is answered at
// once from a queue (or a default), and every call is recorded, so a test
// sees what the user would have been asked and what would have been opened.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/gui/bridge/services.h"

namespace mirabo::gui::testing {

struct DialogCall {
  QString kind;  // "message", "input", "color", "open", "save", "dialog"
  QString caption;
  QString text;  // message text, input prompt, file dialog folder
};

class FakeDialogs final : public DialogService {
 public:
  QList<DialogCall> calls;
  QList<MessageResult> messageAnswers;  // taken in order; then Ok / No
  QStringList inputAnswers;             // taken in order; none left: cancel
  QList<QColor> colorAnswers;           // taken in order; none left: cancel
  QStringList fileAnswers;              // open and save; none left: cancel
  // The program's own dialogs: each is handed in turn to the next of these
  // (which may fill it in and returns Accepted or Rejected); none left:
  // rejected. The dialog is shown (not modally) while the answer runs.
  QList<std::function<int(QDialog&)>> dialogAnswers;

  QList<DialogCall> callsOf(const QString& kind) const;

  MessageResult message(QWidget* parent, const QString& text, const QString& caption,
                        MessageButtons buttons) override;
  bool inputText(QWidget* parent, const QString& caption, const QString& prompt,
                 QString& value) override;
  bool chooseColor(QWidget* parent, const QString& caption, QColor& color) override;
  QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
  int runDialog(QDialog& dialog) override;
};

class FakeShell final : public ShellService {
 public:
  QStringList opened;
  bool answer = true;
  bool open(const QString& target) override {
    opened << target;
    return answer;
  }
};

}  // namespace mirabo::gui::testing
