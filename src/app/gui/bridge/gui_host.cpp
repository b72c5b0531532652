/*
 * Implements the script host on Qt. Text crossing into Qt is converted from and to the scripts'
 * CP932 form with fromSjis and toSjis. Message and input dialogs go to the injected dialog
 * service, centred on dialogParent_, and shellOpen goes to the shell service. Status texts, window
 * requests and printed lines are only re-emitted as signals, so the main window decides what to
 * show.
 */
#include "app/gui/bridge/gui_host.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include "app/gui/bridge/text.h"
#include "common/encoding.h"

namespace mirabo::gui {

GuiHost::GuiHost(GuiServices services, QObject* parent) : QObject(parent), services_(services) {}

void GuiHost::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

MessageResult GuiHost::messageBox(const std::string& text, const std::string& caption,
                                  MessageButtons buttons) {
  return services_.dialogs->message(dialogParent_, fromSjis(text), fromSjis(caption), buttons);
}

bool GuiHost::inputDialog(const std::string& caption, const std::string& prompt,
                          std::string& value) {
  // The caller's value is overwritten only when the dialog is accepted; a cancel leaves it
  // unchanged.
  QString v = fromSjis(value);
  if (!services_.dialogs->inputText(dialogParent_, fromSjis(caption), fromSjis(prompt), v))
    return false;
  value = toSjis(v);
  return true;
}

void GuiHost::showWindow(bool show) {
  // showWindow is folded into setWindowState, so the main window handles a single kind of window
  // request.
  setWindowState(show ? script::WindowState::Shown : script::WindowState::Hidden);
}

void GuiHost::setWindowState(script::WindowState state) { Q_EMIT windowStateRequested(state); }

std::string GuiHost::clipboardText() { return toSjis(QGuiApplication::clipboard()->text()); }

void GuiHost::setClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(fromSjis(text));
}

void GuiHost::setStatus(int panel, const std::string& text) {
  Q_EMIT statusChanged(panel, fromSjis(text));
}

// Scripts and the engine name files by CP932 paths; the desktop wants the
// operating system's (UTF-8) form. An address keeps its backslashes.
bool GuiHost::shellOpen(const std::string& target) {
  const std::size_t colon = target.find(':');
  const bool address = colon != std::string::npos && colon > 1 &&
                       target.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+.-") >= colon;
  const std::string utf8 = address ? sjisToUtf8(target) : sjisPathToUtf8(target);
  // fromStdString reads the converted bytes as UTF-8.
  return services_.shell->open(QString::fromStdString(utf8));
}

void GuiHost::printLine(const std::string& text) { Q_EMIT printed(fromSjis(text)); }

}  // namespace mirabo::gui
