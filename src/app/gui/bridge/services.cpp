/*
 * Maps the script layer's button sets and answers onto QMessageBox, and puts Qt's standard dialogs
 * and QDesktopServices behind the DialogService and ShellService interfaces. message() shows an
 * Information icon for a lone Ok button and a Question icon for every other set. askToSave builds
 * its own three buttons and maps the clicked one back to Yes, No or Cancel. The text and colour
 * dialogs write their in-out argument only when the user accepts, so on cancel the caller's value
 * is left as it was.
 */
#include "app/gui/bridge/services.h"

#include <QColorDialog>
#include <QDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace mirabo::gui {
namespace {

// Each MessageButtons value gives its QMessageBox set; the return after the switch covers a value
// outside the enum and falls back to Ok alone.
QMessageBox::StandardButtons standardButtons(MessageButtons b) {
  switch (b) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// exec() returns the clicked standard button; anything that is not Yes, No or Cancel, Ok included,
// reads as Ok.
MessageResult resultOf(int button) {
  switch (button) {
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Cancel: return MessageResult::Cancel;
    default: return MessageResult::Ok;
  }
}

}  // namespace

// The default shows the dialog modally and hands back exec()'s result; a double can override it
// and answer without showing anything.
int DialogService::runDialog(QDialog& dialog) { return dialog.exec(); }

MessageResult QtDialogService::message(QWidget* parent, const QString& text,
                                       const QString& caption, MessageButtons buttons) {
  const QMessageBox::Icon icon = buttons == MessageButtons::Ok ? QMessageBox::Information
                                                               : QMessageBox::Question;
  QMessageBox box(icon, caption, text, standardButtons(buttons), parent);
  return resultOf(box.exec());
}

MessageResult QtDialogService::askToSave(QWidget* parent, const QString& text,
                                         const QString& caption) {
  // NoButton keeps the standard buttons out, so only the three added below appear.
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
  box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // With custom buttons exec() does not return a standard button, so the answer comes from
  // comparing clickedButton() with the two kept pointers; any other outcome is Cancel.
  box.exec();
  if (box.clickedButton() == save) return MessageResult::Yes;
  if (box.clickedButton() == discard) return MessageResult::No;
  return MessageResult::Cancel;
}

bool QtDialogService::inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                QString& value) {
  bool ok = false;
  // `value` is offered as the initial text and is replaced only when ok is true.
  const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok) value = answer;
  return ok;
}

bool QtDialogService::chooseColor(QWidget* parent, const QString& caption, QColor& color) {
  // getColor returns an invalid colour on cancel, so validity is the cancel test.
  const QColor chosen = QColorDialog::getColor(color, parent, caption);
  if (!chosen.isValid()) return false;
  color = chosen;
  return true;
}

QString QtDialogService::openFileName(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtDialogService::saveFileName(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

bool QtShellService::open(const QString& target) {
  // An address has a scheme of two or more letters; anything else (also
  // "C:..." style names) is a local file.
  const QUrl url(target);
  // A target such as "D:/list.txt" parses with a one-letter scheme and so is opened as a local
  // file; a path that exists on disk is also treated as a file even when it parses as an address.
  const bool address = url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(target);
  return QDesktopServices::openUrl(address ? url : QUrl::fromLocalFile(target));
}

}  // namespace mirabo::gui
