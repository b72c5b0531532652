#pragma once
// Paints a program row: the fill by selection, mark and time, the font by
// mark, each column's text 4 pixels in from its left edge on one line, and
// a focus frame round the whole focused row.

#include <QStyledItemDelegate>

namespace mirabo::gui {

class RunController;

class ProgramDelegate final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  ProgramDelegate(RunController& controller, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  RunController& c_;
};

}  // namespace mirabo::gui
