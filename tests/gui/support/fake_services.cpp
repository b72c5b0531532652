/*
 * Implements the fake dialog service. Each call is first appended to `calls` with a kind, a
 * caption and a detail. The fake then answers from that call's queue, removing the answer it uses,
 * or falls back to a fixed default when the queue is empty. open and save draw on one shared
 * fileAnswers queue, so the answers must be queued in the order the dialogs will be asked.
 */
#include "support/fake_services.h"

#include <QDialog>

namespace mirabo::gui::testing {

// Returns the calls of one kind, in the order they were made.
QList<DialogCall> FakeDialogs::callsOf(const QString& kind) const {
  QList<DialogCall> out;
  for (const DialogCall& c : calls)
    if (c.kind == kind) out << c;
  return out;
}

MessageResult FakeDialogs::message(QWidget*, const QString& text, const QString& caption,
                                   MessageButtons buttons) {
  calls << DialogCall{"message", caption, text};
  if (!messageAnswers.isEmpty()) return messageAnswers.takeFirst();
  // With nothing queued, Ok and OkCancel prompts are answered Ok and every other button set is
  // answered No.
  return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageResult::Ok
                                                                            : MessageResult::No;
}

bool FakeDialogs::inputText(QWidget*, const QString& caption, const QString& prompt,
                            QString& value) {
  calls << DialogCall{"input", caption, prompt};
  // An empty queue cancels and leaves `value` untouched.
  if (inputAnswers.isEmpty()) return false;
  value = inputAnswers.takeFirst();
  return true;
}

bool FakeDialogs::chooseColor(QWidget*, const QString& caption, QColor& color) {
  // The colour passed in is recorded by name, such as "#ff0000", before it may be replaced.
  calls << DialogCall{"color", caption, color.name()};
  if (colorAnswers.isEmpty()) return false;
  color = colorAnswers.takeFirst();
  return true;
}

QString FakeDialogs::openFileName(QWidget*, const QString& caption, const QString& folder,
                                  const QString&) {
  calls << DialogCall{"open", caption, folder};
  // With no answer queued, this returns an empty string, which means cancel.
  return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString FakeDialogs::saveFileName(QWidget*, const QString& caption, const QString& folder,
                                  const QString&) {
  calls << DialogCall{"save", caption, folder};
  return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

int FakeDialogs::runDialog(QDialog& dialog) {
  calls << DialogCall{"dialog", dialog.windowTitle(), dialog.objectName()};
  // With no answer queued, the dialog is rejected without ever being shown.
  if (dialogAnswers.isEmpty()) return QDialog::Rejected;
  dialog.show();
  const int answer = dialogAnswers.takeFirst()(dialog);
  dialog.hide();
  return answer;
}

}  // namespace mirabo::gui::testing
