/*
 * A table model whose column count comes from the day range held in days_; its row count is fixed
 * at kHourRows. It stores no cell contents. Cell start times, tool tips and the delegate all read
 * the store's hour list each time. rebuild works out the range from the store again and resets the
 * model only when the first day or the day count changed.
 */
#include "app/gui/week/week_model.h"

#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/text.h"
#include "common/datetime.h"

namespace mirabo::gui {

WeekModel::WeekModel(RunController& controller, QObject* parent)
    : QAbstractTableModel(parent), c_(controller) {
  rebuild();
}

int WeekModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kHourRows;
}

int WeekModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : days_.days;
}

QVariant WeekModel::data(const QModelIndex& index, int role) const {
  // Only tool tips are served here, and only while hints are on; the cell text itself is drawn by
  // the delegate.
  if (role == Qt::ToolTipRole && showHint_ && index.isValid()) return hintText(index);
  return {};
}

QVariant WeekModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  if (orientation == Qt::Horizontal)
    return section < days_.days ? fromSjis(app::dayHeaderText(days_.firstDay + section)) : QVariant();
  // The app's hour rows count from 1, so section 0 asks for row 1.
  return section < kHourRows ? QVariant(app::hourOfRow(section + 1)) : QVariant();
}

void WeekModel::rebuild() {
  TDataList& store = c_.store();
  const auto today = static_cast<std::uint32_t>(broadcastDay(nowLocalSeconds()));
  // An empty store shows today, whatever range it last had.
  const bool empty = store.Count() == 0;
  const app::WeekDays next =
      app::weekDays(empty ? today : store.FirstDay, empty ? today : store.LastDay, today);
  // A same-range result still stores next without a reset, because a reset would drop the view's
  // current cell and selection.
  if (next.firstDay == days_.firstDay && next.days == days_.days) {
    days_ = next;
    return;
  }
  beginResetModel();
  days_ = next;
  endResetModel();
}

std::uint32_t WeekModel::cellStart(const QModelIndex& index) const {
  // Rows pass to app::cellStart as 1-based, matching the section + 1 used for the hour headers.
  return app::cellStart(days_.firstDay + index.column(), index.row() + 1);
}

QModelIndex WeekModel::indexOf(std::uint32_t seconds) const {
  const app::GridCell cell = app::cellOf(seconds, days_.firstDay);
  // cellOf counts columns from 1, so anything outside 1 to days, such as a time before firstDay,
  // gives an invalid index.
  if (cell.column < 1 || cell.column > days_.days) return {};
  return index(cell.row - 1, cell.column - 1);
}

QString WeekModel::hintText(const QModelIndex& index) const {
  QStringList lines;
  for (const TDataList::HourEntry& e : c_.store().HourEntries(cellStart(index)))
    lines << fromSjis(e.text).trimmed();
  return lines.join('\n');
}

}  // namespace mirabo::gui
