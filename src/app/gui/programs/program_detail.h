#pragma once
// The panel above the list: times and mark, channel, title and description
// of the focused program, and the four buttons.

#include <QWidget>

#include "store/data_info.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QAction;

namespace mirabo::gui {

class ProgramDetail final : public QWidget {
  Q_OBJECT
 public:
  // The buttons show the actions (caption and enabled state follow them).
  ProgramDetail(QAction* record, QAction* cancel, QAction* deleteOld, QAction* keywords,
                QWidget* parent = nullptr);

  // nullptr: the design captions and empty fields.
  void showProgram(const TDataInfo* program);

  QString timesText() const;
  QString channelText() const;
  QString titleText() const;
  QString descriptionText() const;

 private:
  QLabel* times_;
  QLabel* channel_;
  QLineEdit* title_;
  QPlainTextEdit* description_;
};

}  // namespace mirabo::gui
