// The program list area of the "データログ" page.

#include "app/gui/programs/program_area.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include "app/core/program_rows.h"
#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "app/gui/programs/program_delegate.h"
#include "app/gui/programs/program_detail.h"
#include "app/gui/programs/program_list_view.h"
#include "app/gui/programs/program_model.h"

namespace mirabo::gui {
namespace {

// Each row's first field is the name the action is looked up by and its second the caption; adding
// them to the shared table lets the run lock reach them.
const ActionSpec kListActions[] = {
    {"RecordAction", "番組予約", "", "", ""},
    {"CancelAction", "予約取消", "", "", ""},
    {"PastAction", "録画済み", "", "", ""},
    {"WOpenAction", "ブラウザで開く", "", "", ""},
    {"KeywordAction", "キーワード編集", "", "", ""},
    {"ExcludeAction", "番組除外", "", "", ""},
    {"RecordColorAction", "予約番組色", "", "", ""},
    {"ReservColorAction", "抽出番組色", "", "", ""},
    {"AttenColorAction", "注目番組色", "", "", ""},
    {"CacheAction", "全キャッシュ消去", "", "", ""},
    {"DeleteAction", "番組を削除", "項目を削除", "", ""},
    {"DelOldAction", "過去番組を消去", "", "", ""},
    {"DelAllAction", "全部消去", "", "", ""},
};

const QString kGroupCaption = QStringLiteral(
    "全番組リスト(マークの意味： ■=予約、★=注目、☆=録画済、◆=録画チェック）");

// Hourglass and no repaints for a bulk change, undone also on an exception.
class BusyScope {
 public:
  // The cursor is set before repaints stop; the destructor undoes the two in the reverse order.
  explicit BusyScope(QWidget& w) : w_(w) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w_.setUpdatesEnabled(false);
  }
  ~BusyScope() {
    w_.setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  QWidget& w_;
};

}  // namespace

ProgramArea::ProgramArea(WindowParts& parts, QWidget* parent)
    : QWidget(parent),
      c_(parts.controller),
      actions_(parts.actions),
      programs_(parts.controller.programActions()) {
  setObjectName(QStringLiteral("ProgramArea"));
  // Actions must exist first, since the detail panel and the menu fetch them by name.
  addActions();
  model_ = new ProgramModel(c_, this);
  view_ = new ProgramListView(this);
  view_->setModel(model_);
  // The view is the delegate's parent, so the delegate is destroyed with it.
  view_->setItemDelegate(new ProgramDelegate(c_, view_));
  // One width per entry of kColumnWidths, applied by column index.
  for (int i = 0; i < int(std::size(kColumnWidths)); ++i) view_->setColumnWidth(i, kColumnWidths[i]);
  detail_ = new ProgramDetail(actions_["RecordAction"], actions_["CancelAction"],
                              actions_["DelOldAction"], actions_["KeywordAction"], this);
  auto* group = new QGroupBox(kGroupCaption, this);
  group->setObjectName(QStringLiteral("ListGroup"));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(2, 2, 2, 2);
  groupLayout->addWidget(view_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(detail_);
  layout->addWidget(group, 1);
  buildMenu();
  connectActions();
  connectController();
  // Sets action availability and the detail panel before any selection exists.
  refresh();
}

void ProgramArea::addActions() {
  for (const ActionSpec& row : kListActions) actions_.add(row);
  // Nothing to clear: pages are not cached. The keyword dialog connects
  // itself to KeywordAction and makes it available.
  actions_.setAvailable(QStringLiteral("CacheAction"), false);
  actions_.setAvailable(QStringLiteral("KeywordAction"), false);
}

void ProgramArea::buildMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("PopupMenu1"));
  // Looks each action up by name, so every name here must already be in the table.
  auto add = [this](QMenu* m, const char* name) { m->addAction(actions_[name]); };
  add(menu_, "RecordAction");
  add(menu_, "CancelAction");
  add(menu_, "PastAction");
  menu_->addSeparator();
  add(menu_, "WOpenAction");
  menu_->addSeparator();
  add(menu_, "KeywordAction");
  add(menu_, "ExcludeAction");
  menu_->addSeparator();
  QMenu* colors = menu_->addMenu(QStringLiteral("表示色"));
  colors->setObjectName(QStringLiteral("ColorMenu"));
  add(colors, "RecordColorAction");
  add(colors, "ReservColorAction");
  add(colors, "AttenColorAction");
  menu_->addSeparator();
  add(menu_, "CacheAction");
  menu_->addSeparator();
  add(menu_, "DeleteAction");
  add(menu_, "DelOldAction");
  add(menu_, "DelAllAction");
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // Refreshing first makes the menu's enabled items match the current selection.
    refresh();
    menu_->popup(view_->viewport()->mapToGlobal(pos));
  });
}

void ProgramArea::connectActions() {
  // The lambdas keep a plain pointer to the ProgramActions; `this` as context disconnects them
  // when the area goes.
  ProgramActions* p = &programs_;
  auto on = [this](const char* name, auto slot) {
    connect(actions_[name], &QAction::triggered, this, slot);
  };
  on("RecordAction", [p] { p->record(); });
  on("CancelAction", [p] { p->cancel(); });
  on("PastAction", [p] { p->recorded(); });
  on("WOpenAction", [p] { p->openInBrowser(); });
  on("ExcludeAction", [p] { p->exclude(); });
  on("RecordColorAction", [p] { p->chooseColor(MarkColor::Reserved); });
  on("ReservColorAction", [p] { p->chooseColor(MarkColor::Hit); });
  on("AttenColorAction", [p] { p->chooseColor(MarkColor::Attention); });
  on("DeleteAction", [p] { p->deleteSelected(); });
  on("DelOldAction", [p] { p->deleteOld(); });
  on("DelAllAction", [p] { p->deleteAll(); });
  // Keys and double clicks go through the actions, so the lock and the
  // enabling rules (a web link, a selection) apply to them too.
  connect(view_, &ProgramListView::openRequested, this, [this] { actions_["WOpenAction"]->trigger(); });
  connect(view_, &ProgramListView::deleteRequested, this,
          [this] { actions_["DeleteAction"]->trigger(); });
  // Header clicks are handled here instead of by the view's own sorting, so the store stays in the
  // order shown.
  connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ProgramArea::sortByColumn);
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ProgramArea::selectionChanged);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &ProgramArea::focusMoved);
}

void ProgramArea::connectController() {
  RunController& c = c_;
  // The model is connected first, so these run after it has caught up.
  connect(&c, &RunController::storeReset, this, [this] {
    // The view's selection is gone; the flags of the rows that stayed go too.
    c_.store().ClearSelection();
    // With the selection gone, focus and the action states are worked out again.
    focusMoved();
  });
  // Reordered rows no longer hold the same programs, so the old selection is dropped.
  connect(&c, &RunController::storeReordered, this, [this] { view_->selectionModel()->clear(); });
  connect(&c, &RunController::sortReset, this, &ProgramArea::afterSortReset);
  connect(&c, &RunController::lockChanged, this, &ProgramArea::afterRun);
  connect(&c, &RunController::programsChanged, this, &ProgramArea::refresh);
  connect(&c, &RunController::marksChanged, this, &ProgramArea::refresh);
  connect(&programs_, &ProgramActions::selectRequested, view_, &ProgramListView::selectProgram);
  connect(&programs_, &ProgramActions::colorsChanged, model_, &ProgramModel::refreshAll);
}

void ProgramArea::sortByColumn(int column) {
  // Sorting is refused during a run and for columns outside the list.
  if (c_.locked() || column < 0 || column >= app::kListColumns) return;
  TDataList& store = c_.store();
  BusyScope busy(*view_);
  // The selection is cleared before the rows move and the first row chosen after, so no selection
  // points at a moved row.
  view_->selectProgram(-1);
  // The next key and direction come from app::headerClick, given the current ones and the clicked
  // column.
  const app::SortState next = app::headerClick({store.SortKey, store.SortDescending}, column);
  store.SortDescending = next.descending;
  store.Sort(next.key);
  model_->setArrowColumn(column);
  // An empty store leaves nothing selected.
  if (store.Count() > 0) view_->selectProgram(0);
}

// The view's selection is the truth; the store's flags follow it.
void ProgramArea::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  TDataList& store = c_.store();
  // Ranges are inclusive; deselections are applied first, so a row listed in both ends up
  // selected.
  for (const QItemSelectionRange& r : deselected)
    for (int row = r.top(); row <= r.bottom(); ++row) store.SetSelected(row, false);
  for (const QItemSelectionRange& r : selected)
    for (int row = r.top(); row <= r.bottom(); ++row) store.SetSelected(row, true);
  focusMoved();
}

void ProgramArea::focusMoved() {
  const int row = view_->currentIndex().row();
  // The current row counts only while it is also selected; deselecting it with a modifier click
  // gives -1.
  const bool selected = row >= 0 && view_->selectionModel()->isRowSelected(row, {});
  programs_.setFocusedProgram(selected ? row : -1);
  refresh();
}

void ProgramArea::refresh() {
  // During a run the lock governs the actions; afterRun calls this again on unlock.
  if (c_.locked()) return;
  const bool any = c_.store().SelectedCount() > 0;
  const int current = programs_.currentProgram();
  const bool reserved = programs_.currentReserved();
  actions_.setAvailable(QStringLiteral("DeleteAction"), any);
  actions_.setAvailable(QStringLiteral("PastAction"), any);
  actions_.setAvailable(QStringLiteral("RecordAction"), current >= 0);
  // The same action reads "再予約" when the current program is already reserved.
  actions_["RecordAction"]->setText(reserved ? QStringLiteral("再予約") : QStringLiteral("番組予約"));
  actions_.setAvailable(QStringLiteral("CancelAction"), reserved);
  actions_.setAvailable(QStringLiteral("WOpenAction"), programs_.currentHasWebLink());
  // No current program passes null, which empties the detail panel.
  detail_->showProgram(current >= 0 ? &c_.store().Record(current) : nullptr);
}

// After a sort by marks the list starts at its first row; during a run that
// waits until the model has caught up.
void ProgramArea::afterSortReset() {
  model_->setArrowColumn(-1);
  if (c_.locked()) {
    // The flag is consumed by afterRun once the lock is released.
    selectFirstAfterRun_ = true;
    return;
  }
  view_->selectProgram(c_.store().Count() > 0 ? 0 : -1);
}

void ProgramArea::afterRun(bool locked) {
  // Only the unlock edge matters; locking is handled by the action table.
  if (locked) return;
  if (selectFirstAfterRun_) {
    selectFirstAfterRun_ = false;
    view_->selectProgram(c_.store().Count() > 0 ? 0 : -1);
  }
  refresh();
}

// Gives the main window only a QWidget, so it never reaches into the area.
QWidget* createProgramArea(WindowParts& parts, QWidget* parent) {
  return new ProgramArea(parts, parent);
}

}  // namespace mirabo::gui
