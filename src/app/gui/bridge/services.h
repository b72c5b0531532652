#pragma once
// Everything that would open a modal dialog or hand something to the
// desktop goes through these two services. The program uses the Qt ones;
// tests put in doubles that answer at once and record what was asked.

#include <QColor>
#include <QString>

#include "script/script_system.h"

class QDialog;
class QWidget;

namespace mirabo::gui {

using script::MessageButtons;
using script::MessageResult;

class DialogService {
 public:
  virtual ~DialogService() = default;
  // A message box with the given buttons; the answer the user chose.
  virtual MessageResult message(QWidget* parent, const QString& text, const QString& caption,
                                MessageButtons buttons) = 0;
  // A Yes/No question; true for Yes.
  bool question(QWidget* parent, const QString& text, const QString& caption) {
    return message(parent, text, caption, MessageButtons::YesNo) == MessageResult::Yes;
  }
  // Unsaved changes: Yes to save them ("保存"), No to drop them ("破棄"),
  // Cancel to keep everything as it is ("キャンセル").
  virtual MessageResult askToSave(QWidget* parent, const QString& text, const QString& caption) {
    return message(parent, text, caption, MessageButtons::YesNoCancel);
  }
  // One line of text; `value` holds the default on entry and the answer on
  // return. False when the user cancels.
  virtual bool inputText(QWidget* parent, const QString& caption, const QString& prompt,
                         QString& value) = 0;
  // A colour; `color` holds the current colour on entry. False on cancel.
  virtual bool chooseColor(QWidget* parent, const QString& caption, QColor& color) = 0;
  // A file to open or to save to (a UTF-8 path as QString); empty on cancel.
  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  // One of the program's own dialogs, made and filled by the caller, shown
  // modally; QDialog::Accepted or Rejected.
  virtual int runDialog(QDialog& dialog);
};

class ShellService {
 public:
  virtual ~ShellService() = default;
  // Opens an address ("http://...", "mailto:...") or a local file with the
  // desktop's default handler. False when nothing could open it.
  virtual bool open(const QString& target) = 0;
};

// The real ones: Qt's dialogs and QDesktopServices.
class QtDialogService final : public DialogService {
 public:
  MessageResult message(QWidget* parent, const QString& text, const QString& caption,
                        MessageButtons buttons) override;
  MessageResult askToSave(QWidget* parent, const QString& text, const QString& caption) override;
  bool inputText(QWidget* parent, const QString& caption, const QString& prompt,
                 QString& value) override;
  bool chooseColor(QWidget* parent, const QString& caption, QColor& color) override;
  QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
};

class QtShellService final : public ShellService {
 public:
  bool open(const QString& target) override;
};

// The pair a controller and its widgets use; neither is owned here.
struct GuiServices {
  DialogService* dialogs = nullptr;
  ShellService* shell = nullptr;
};

}  // namespace mirabo::gui
