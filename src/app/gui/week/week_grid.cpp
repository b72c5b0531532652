/*
 * A table view over the week model with its own headers and the painting delegate. The day columns
 * share the viewport width again whenever the view is resized or the model is reset. Cursor moves
 * become cellChosen and double clicks become doubleClickedCells. placeCursor moves the cursor
 * without emitting by raising placing_ around setCurrentIndex.
 */
#include "app/gui/week/week_grid.h"

#include <QResizeEvent>

#include "app/core/week_layout.h"
#include "app/gui/week/week_delegate.h"
#include "app/gui/week/week_header.h"
#include "app/gui/week/week_model.h"

namespace mirabo::gui {

using Sizes = app::WeekGridSizes;

WeekGrid::WeekGrid(RunController& controller, WeekModel& model, QWidget* parent)
    : QTableView(parent), model_(model) {
  setObjectName(QStringLiteral("WeekGrid"));
  auto* across = new WeekHeader(Qt::Horizontal, this);
  auto* down = new WeekHeader(Qt::Vertical, this);
  setHorizontalHeader(across);
  setVerticalHeader(down);
  setModel(&model_);
  setItemDelegate(new WeekDelegate(controller, model_, this));
  across->setFixedHeight(Sizes::kHeaderRow);
  across->setDefaultSectionSize(Sizes::kColumnWidth);
  // A minimum of 8 pixels lets rows and columns be dragged much smaller than their defaults but
  // never to zero width.
  across->setMinimumSectionSize(8);
  down->setFixedWidth(Sizes::kHeaderColumn);
  down->setDefaultSectionSize(Sizes::kRowHeight);
  down->setMinimumSectionSize(8);
  across->setSectionResizeMode(QHeaderView::Interactive);
  down->setSectionResizeMode(QHeaderView::Interactive);
  setCornerButtonEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setWordWrap(false);
  // A reset can change the number of days, so the columns are shared out again.
  connect(&model_, &QAbstractItemModel::modelReset, this, &WeekGrid::resizeDayColumns);
}

void WeekGrid::resizeDayColumns() {
  const int days = model_.columnCount();
  const int width = app::dayColumnWidth(viewport()->width(), days);
  // The default size is set as well, so sections the header adds later start at the same width.
  horizontalHeader()->setDefaultSectionSize(width);
  for (int c = 0; c < days; ++c) setColumnWidth(c, width);
}

void WeekGrid::placeCursor(const QModelIndex& index) {
  if (!index.isValid()) return;
  // setCurrentIndex calls currentChanged before it returns, so the flag is still raised there and
  // the signal is held back.
  placing_ = true;
  setCurrentIndex(index);
  placing_ = false;
  scrollTo(index);
}

void WeekGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  resizeDayColumns();
}

void WeekGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // An invalid current index, as when the cursor is cleared, raises nothing.
  if (!placing_ && current.isValid()) Q_EMIT cellChosen(current);
}

void WeekGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // Raised for every double click the view receives, after the base class has handled it.
  Q_EMIT doubleClickedCells();
}

}  // namespace mirabo::gui
