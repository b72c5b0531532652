/*
 * Sets up the program table view and turns some input into signals. Only unmodified Enter, Return
 * and Delete are intercepted. Every other key goes to QTableView, so arrows and Shift or Ctrl
 * selection keep working. Focus changes repaint the viewport because row colours depend on focus.
 */
#include "app/gui/programs/program_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace mirabo::gui {

ProgramListView::ProgramListView(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("ListView"));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // ExtendedSelection lets Shift and Ctrl clicks select several rows.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  setTabKeyNavigation(false);
  // Qt's own sorting stays off; the header stays clickable so its clicks can be handled outside
  // the view.
  setSortingEnabled(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Font height plus 4 pixels, e.g. 16 + 4 = 20. Fixed mode keeps rows from being resized.
  rows->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* columns = horizontalHeader();
  columns->setSectionsClickable(true);
  columns->setHighlightSections(false);
  columns->setSortIndicatorShown(false);
  columns->setStretchLastSection(true);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ProgramListView::selectProgram(int row) {
  QItemSelectionModel* selection = selectionModel();
  if (!model() || !selection) return;
  // Any row out of range clears the selection, not only -1; e.g. row 10 in a 10-row model.
  if (row < 0 || row >= model()->rowCount()) {
    selection->clear();
    return;
  }
  const QModelIndex first = model()->index(row, 0);
  // ClearAndSelect with Rows replaces any multi-selection with the whole row and moves the current
  // index, so the delegate's focus frame follows.
  selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(first, QAbstractItemView::PositionAtTop);
}

void ProgramListView::keyPressEvent(QKeyEvent* event) {
  // With Shift, Ctrl or Alt held, Enter and Delete fall through to QTableView.
  const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    Q_EMIT openRequested();
    event->accept();
    return;
  }
  if (plain && event->key() == Qt::Key_Delete) {
    Q_EMIT deleteRequested();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ProgramListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class runs first so its selection handling happens. The request is sent only for a
  // left double click on a cell, not on empty space below the last row.
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
    Q_EMIT openRequested();
}

// Selected rows change from grey to the highlight colour with the focus.
void ProgramListView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // The whole viewport is repainted because every selected row's fill depends on focus, not only
  // the current row's fill.
  viewport()->update();
}

void ProgramListView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

}  // namespace mirabo::gui
