/*
 * Exposes the store held by RunController as a Qt table. The controller's store signals are
 * forwarded as the matching begin/end model signals. rows_ is the count announced to views and
 * changes only between a begin and its end. While frozen (a run locked or paused) every forwarding
 * lambda does nothing. Unfreezing resyncs with one reset. Cell text is read through program(),
 * which guards against rows beyond the store's current count.
 */
#include "app/gui/programs/program_model.h"

#include "app/core/program_rows.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/text.h"

namespace mirabo::gui {

ProgramModel::ProgramModel(RunController& controller, QObject* parent)
    : QAbstractTableModel(parent), c_(controller) {
  rows_ = c_.store().Count();
  // A model built during a run starts frozen, so it ignores store signals until the run ends.
  frozen_ = c_.locked() || c_.paused();
  connectStore();
}

void ProgramModel::connectStore() {
  RunController& c = c_;
  // Frozen while a run goes on or waits paused half-way.
  connect(&c, &RunController::lockChanged, this, [this] { setFrozen(c_.locked() || c_.paused()); });
  connect(&c, &RunController::pausedChanged, this, [this] { setFrozen(c_.locked() || c_.paused()); });
  connect(&c, &RunController::storeAboutToReset, this, [this] {
    if (live()) beginResetModel();
  });
  connect(&c, &RunController::storeReset, this, [this] {
    if (!live()) return;
    rows_ = c_.store().Count();
    endResetModel();
  });
  connect(&c, &RunController::recordsAboutToBeAdded, this, [this](int f, int l) {
    if (live()) beginInsertRows({}, f, l);
  });
  connect(&c, &RunController::recordsAdded, this, [this](int f, int l) {
    if (!live()) return;
    // f and l are inclusive: records 5 to 7 add 7 - 5 + 1 = 3 rows.
    rows_ += l - f + 1;
    endInsertRows();
  });
  connect(&c, &RunController::recordsAboutToBeDeleted, this, [this](int f, int l) {
    if (live()) beginRemoveRows({}, f, l);
  });
  connect(&c, &RunController::recordsDeleted, this, [this](int f, int l) {
    if (!live()) return;
    rows_ -= l - f + 1;
    endRemoveRows();
  });
  connect(&c, &RunController::storeAboutToReorder, this, [this] {
    if (live()) Q_EMIT layoutAboutToBeChanged();
  });
  connect(&c, &RunController::storeReordered, this, [this] {
    if (!live()) return;
    Q_EMIT layoutChanged();
    // The header is refreshed as well, since a reorder may change the store's sort key and
    // direction, which decide the caption arrow.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, app::kListColumns - 1);
  });
  connect(&c, &RunController::recordsChanged, this, [this](int f, int l) {
    if (live()) Q_EMIT dataChanged(index(f, 0), index(l, app::kListColumns - 1));
  });
  // refreshAll checks live() itself.
  connect(&c, &RunController::marksChanged, this, &ProgramModel::refreshAll);
}

// A run changes the store freely; the model catches up in one reset after it.
void ProgramModel::setFrozen(bool frozen) {
  // Freezing only sets the flag and sends no signal, so views keep the old row count.
  if (frozen == frozen_) return;
  if (frozen) {
    frozen_ = true;
    return;
  }
  // beginResetModel comes before rows_ changes, so views never see the count move outside a reset.
  beginResetModel();
  rows_ = c_.store().Count();
  frozen_ = false;
  endResetModel();
}

int ProgramModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ProgramModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : app::kListColumns;
}

const TDataInfo* ProgramModel::program(int row) const {
  const TDataList& s = c_.store();
  // Checked against both counts: while frozen rows_ can exceed the store. E.g. rows_ 100 with 90
  // records gives nullptr for rows 90 to 99.
  return row >= 0 && row < rows_ && row < s.Count() ? &s.Record(row) : nullptr;
}

QVariant ProgramModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const TDataInfo* p = program(index.row());
  if (!p) return {};
  return fromSjis(app::columnText(*p, index.column()));
}

QVariant ProgramModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= app::kListColumns) return {};
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue((section >= 1 && section <= 4 ? Qt::AlignHCenter : Qt::AlignLeft) |
                               Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const TDataList& s = c_.store();
  // The arrow shows only while the store's sort key still equals the clicked column. Once the
  // store is sorted by anything else, no caption carries an arrow.
  const int arrow = arrowColumn_ == s.SortKey ? arrowColumn_ : -1;
  return fromSjis(app::headerCaption(section, arrow, s.SortDescending));
}

Qt::ItemFlags ProgramModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                         : Qt::NoItemFlags;
}

void ProgramModel::setArrowColumn(int column) {
  arrowColumn_ = column;
  // All captions are refreshed, since the arrow can move from one column to another.
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, app::kListColumns - 1);
}

void ProgramModel::refreshAll() {
  // With no rows there is no valid bottom-right index, so nothing is sent.
  if (live() && rows_ > 0)
    Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, app::kListColumns - 1));
}

}  // namespace mirabo::gui
