#pragma once
// Paints a day cell of the week grid: the fill by time and marks, the
// two-pixel frame of a marked future cell, and the cell's programs from the
// top, one line each, in the font their mark asks for.

#include <QStyledItemDelegate>

namespace mirabo::gui {

class RunController;
class WeekModel;

class WeekDelegate final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  WeekDelegate(RunController& controller, const WeekModel& model, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  RunController& c_;
  const WeekModel& model_;
};

}  // namespace mirabo::gui
