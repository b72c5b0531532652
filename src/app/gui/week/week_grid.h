#pragma once
// The week grid view: the day headers fixed above, the hours fixed at the
// left, one cell chosen at a time. Its day columns share the width the
// grid has (never narrower than 80 pixels; then it scrolls). Rows and
// columns can be resized by dragging the header edges.

#include <QTableView>

namespace mirabo::gui {

class RunController;
class WeekModel;

class WeekGrid final : public QTableView {
  Q_OBJECT
 public:
  WeekGrid(RunController& controller, WeekModel& model, QWidget* parent = nullptr);

  WeekModel& weekModel() { return model_; }
  // Gives every day column its share of the client width.
  void resizeDayColumns();
  // Moves the cursor to a cell without telling anyone (the list moved it).
  void placeCursor(const QModelIndex& index);

 Q_SIGNALS:
  // The user chose a cell (a click or the keys); not raised by placeCursor.
  void cellChosen(const QModelIndex& index);
  // A double click anywhere on the cells.
  void doubleClickedCells();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  WeekModel& model_;
  bool placing_ = false;
};

}  // namespace mirabo::gui
