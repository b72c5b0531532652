/*
 * Builds the value window as a tool dialog that a single read-only memo fills edge to edge; a
 * double click on the memo's text area accepts and closes the dialog.
 */
#include "app/gui/editor/value_dialog.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/gui/editor/debug_panel.h"

namespace mirabo::gui {

ValueDialog::ValueDialog(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TValueForm"));
  setWindowTitle(QStringLiteral("変数の値"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Value"));
  memo_->setReadOnly(true);
  memo_->setFont(debugFont());
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setPlainText(text);
  // A QPlainTextEdit gets its mouse events on its viewport, so the filter is installed there.
  memo_->viewport()->installEventFilter(this);
  layout->addWidget(memo_);
}

bool ValueDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    accept();
    // Returning true keeps the memo from handling the double click as a word selection.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace mirabo::gui
