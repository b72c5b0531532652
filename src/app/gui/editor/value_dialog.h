#pragma once
// "変数の値": one variable's value in a read-only, fixed-pitch memo; a
// double click on the memo closes it.

#include <QDialog>

class QPlainTextEdit;

namespace mirabo::gui {

class ValueDialog final : public QDialog {
  Q_OBJECT
 public:
  ValueDialog(const QString& text, QWidget* parent = nullptr);
  QPlainTextEdit& memo() { return *memo_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* memo_;
};

}  // namespace mirabo::gui
