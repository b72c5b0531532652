// The week grid area of the "データログ" page.

#include "app/gui/week/week_area.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/text.h"
#include "app/gui/keywords/channel_dialogs.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "app/gui/programs/program_list_view.h"
#include "app/gui/week/channel_tabs.h"
#include "app/gui/week/week_grid.h"
#include "app/gui/week/week_model.h"
#include "common/datetime.h"

namespace mirabo::gui {
namespace {

// Added to the shared action table at construction. The other pop-up items are looked up there by
// name.
const ActionSpec kWeekActions[] = {
    {"HintAction", "番組をヒント表示", "", "", ""},
    {"DelChannelAction", "このチャンネルを削除", "", "", ""},
};

// The index is the mode value: setListMode gets it through the action's data and checks the radio
// item with the same index.
const char* const kListModes[] = {"自動的に隠す", "常に表示", "表示しない"};

// Doubles "&" as ChannelTabs::caption does, so a program name such as "A&B" appears as written in
// the pop-up submenus.
QString menuCaption(const std::string& sjis) {
  QString c = fromSjis(sjis);
  c.replace('&', QStringLiteral("&&"));
  return c;
}

}  // namespace

WeekArea::WeekArea(WindowParts& parts, QWidget* parent)
    : QWidget(parent),
      c_(parts.controller),
      actions_(parts.actions),
      programs_(parts.controller.programActions()),
      parts_(parts) {
  setObjectName(QStringLiteral("WeekArea"));
  // Must come before buildMenu and connectParts, which look up HintAction and DelChannelAction by
  // name and use them without a null check.
  for (const ActionSpec& row : kWeekActions) actions_.add(row);
  model_ = new WeekModel(c_, this);
  model_->setShowHint(c_.settings().showHint);
  // Order matters: buildMenu needs tabs_ and grid_ from buildLayout, and connectParts needs
  // modeGroup_ from buildMenu. setListMode, last, checks an item of that group.
  buildLayout();
  buildMenu();
  connectParts();
  buildChannelTabs();
  setListMode(c_.settings().programListView);
  // Hidden at first unless always shown; auto-hide shows it for a cell.
  if (c_.settings().programListView != kAlwaysShown) setListWidth(0);
  // Opens with the cell holding the current time at the top.
  grid_->scrollTo(model_->indexOf(nowLocalSeconds()), QAbstractItemView::PositionAtTop);
}

void WeekArea::buildLayout() {
  tabs_ = new ChannelTabs(this);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("ProgramSplitter"));
  nameList_ = new QListWidget(splitter_);
  nameList_->setObjectName(QStringLiteral("ListBox2"));
  grid_ = new WeekGrid(c_, *model_, splitter_);
  splitter_->addWidget(nameList_);
  splitter_->addWidget(grid_);
  // Extra width goes to the grid. Only the name list may collapse, and a width of 0 is how the
  // list is hidden.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setCollapsible(0, true);
  splitter_->setCollapsible(1, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tabs_);
  layout->addWidget(splitter_, 1);
}

// In the order of the grid's pop-up; items of the program list are shared.
void WeekArea::buildMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("PopupMenu2"));
  auto sub = [this](const char* caption) {
    QMenu* m = menu_->addMenu(QString::fromUtf8(caption));
    return m;
  };
  auto shared = [this](const char* name) {
    // A name missing from the table is skipped, so the menu still builds without it.
    if (QAction* a = actions_[name]) menu_->addAction(a);
  };
  attentionMenu_ = sub("注目番組の予約");
  reserveMenu_ = sub("番組予約");
  againMenu_ = sub("番組の再予約");
  cancelMenu_ = sub("予約解除");
  menu_->addSeparator();
  menu_->addMenu(&tabs_->menu());
  QMenu* modes = sub("番組名リストビュー");
  modeGroup_ = new QActionGroup(this);
  for (int i = 0; i < int(std::size(kListModes)); ++i) {
    QAction* a = modes->addAction(QString::fromUtf8(kListModes[i]));
    a->setCheckable(true);
    a->setData(i);
    modeGroup_->addAction(a);
  }
  menu_->addSeparator();
  shared("KeywordAction");
  menu_->addSeparator();
  shared("RecordColorAction");
  shared("ReservColorAction");
  shared("AttenColorAction");
  QAction* hint = actions_["HintAction"];
  // Made checkable here; its toggled signal, connected in connectParts, stores the setting and
  // updates the model.
  hint->setCheckable(true);
  hint->setChecked(c_.settings().showHint);
  menu_->addAction(hint);
  menu_->addSeparator();
  shared("DelChannelAction");
  shared("DelOldAction");
  shared("DelAllAction");
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The four program submenus are rebuilt for the current cell each time the menu opens.
    prepareMenu();
    menu_->popup(grid_->viewport()->mapToGlobal(pos));
  });
}

void WeekArea::connectParts() {
  RunController& c = c_;
  connect(grid_, &WeekGrid::cellChosen, this, &WeekArea::cellChosen);
  connect(grid_, &WeekGrid::doubleClickedCells, this, &WeekArea::editChosenChannels);
  connect(nameList_, &QListWidget::currentRowChanged, this, &WeekArea::nameChosen);
  connect(tabs_, &ChannelTabs::positionChosen, this, &WeekArea::applyChannelFilter);
  connect(modeGroup_, &QActionGroup::triggered, this,
          [this](QAction* a) { setListMode(a->data().toInt()); });
  connect(splitter_, &QSplitter::splitterMoved, this, [this] {
    // Only nonzero widths are remembered, so collapsing the list keeps the last real width for
    // reopening it.
    if (listWidth() > 0) c_.settings().programListWidth = listWidth();
    grid_->resizeDayColumns();
  });
  connect(actions_["HintAction"], &QAction::toggled, this, [this](bool on) {
    c_.settings().showHint = on;
    model_->setShowHint(on);
  });
  connect(actions_["DelChannelAction"], &QAction::triggered, this, &WeekArea::deleteChannel);
  // A new tab style rebuilds the tabs and resets the filter to all channels.
  connect(&parts_.tabStyleBox, &QComboBox::currentIndexChanged, this, &WeekArea::buildChannelTabs);
  connect(&programs_, &ProgramActions::programFocused, this, &WeekArea::programFocused);
  connect(&programs_, &ProgramActions::colorsChanged, this, &WeekArea::repaintGrid);
  connect(&c, &RunController::programsChanged, this, &WeekArea::programsChanged);
  connect(&c, &RunController::marksChanged, this, &WeekArea::repaintGrid);
  connect(&c, &RunController::storeReordered, this, &WeekArea::repaintGrid);
  connect(&c, &RunController::storeReset, this, &WeekArea::repaintGrid);
  connect(&c, &RunController::recordsDeleted, this, &WeekArea::repaintGrid);
  connect(&c, &RunController::lockChanged, this, &WeekArea::followRun);
  connect(&c, &RunController::pausedChanged, this, &WeekArea::followRun);
}

// A run paused half-way counts as running: the store may be in the middle
// of the script's changes, so the days and tabs wait for the run's end.
bool WeekArea::running() const { return c_.locked() || c_.paused(); }

void WeekArea::followRun() {
  // Acts only when running flips. Entering a run just records it. Leaving it rebuilds the days and
  // tabs once, even when both the lock and pause signals fire.
  if (running() == heldStill_) return;
  heldStill_ = running();
  if (heldStill_) return;
  model_->rebuild();
  buildChannelTabs();
}

void WeekArea::buildChannelTabs() {
  tabs_->rebuild(c_.store().Channels(), parts_.tabStyleBox.currentIndex());
  // rebuild announces nothing, so the store's filter is set here to match position 0.
  applyChannelFilter(ChannelTabs::kAll);
}

std::string WeekArea::chosenChannelsFile() const { return c_.folders().data + "ChFilter.dat"; }

void WeekArea::applyChannelFilter(int position) {
  TDataList& store = c_.store();
  // "全部" clears the filter. "指定" reloads ChFilter.dat from the data folder each time it is chosen.
  // A channel position filters on that one name.
  if (position == ChannelTabs::kAll)
    store.ChannelFilter.clear();
  else if (position == ChannelTabs::kChosen)
    store.LoadChannelFilter(chosenChannelsFile());
  else
    store.ChannelFilter = {tabs_->channelAt(position)};
  // Status section 3 shows the filtered count right-aligned in four places, e.g. 42 gives "  42
  // 番組".
  Q_EMIT c_.statusChanged(3, QString::asprintf("%4d ", store.FilteredCount()) + QStringLiteral("番組"));
  // Deleting a channel is offered only while a single channel's position is chosen.
  actions_.setAvailable(QStringLiteral("DelChannelAction"), position >= ChannelTabs::kFirstChannel);
  repaintGrid();
}

// The store changed: the grid's days, perhaps the channels, the cap notice.
void WeekArea::programsChanged() {
  if (running()) return;
  model_->rebuild();
  // Rebuilding resets the filter to all channels, so tabs are rebuilt only when the channel list
  // really differs.
  if (c_.store().Channels() != tabs_->channels()) buildChannelTabs();
  const app::WeekDays& d = model_->days();
  // The notice appears only when the grid shows fewer days than the store covers.
  if (d.capped())
    Q_EMIT c_.statusChanged(0, QStringLiteral("%1 日分のうち %2 日を表示しています")
                                   .arg(d.totalDays)
                                   .arg(d.days));
  repaintGrid();
}

void WeekArea::repaintGrid() {
  grid_->viewport()->update();
  // The name list is refilled for the last listed cell, so its names and store indexes follow
  // store changes.
  if (listedCell_.isValid()) fillNameList(listedCell_);
}

void WeekArea::cellChosen(const QModelIndex& index) {
  fillNameList(index);
  grid_->resizeDayColumns();
  const auto& entries = c_.store().HourEntries(model_->cellStart(index));
  // The cell's first program is selected in the program list; an empty cell changes no selection.
  if (!entries.empty()) selectFromGrid(entries.front().index);
}

void WeekArea::selectFromGrid(int index) {
  // While fromGrid_ is set, programFocused, reached through selectProgram, returns at once instead
  // of moving the grid cursor back.
  fromGrid_ = true;
  programs_.selectProgram(index);
  fromGrid_ = false;
}

void WeekArea::fillNameList(const QModelIndex& index) {
  listedCell_ = index;
  // filling_ makes nameChosen ignore the currentRowChanged signals that clear() and the insertions
  // send.
  filling_ = true;
  nameList_->setUpdatesEnabled(false);
  nameList_->clear();
  for (const TDataList::HourEntry& e : c_.store().HourEntries(model_->cellStart(index))) {
    auto* item = new QListWidgetItem(fromSjis(e.text), nameList_);
    // UserRole keeps the store index, so a chosen name selects the right record.
    item->setData(Qt::UserRole, e.index);
  }
  nameList_->setUpdatesEnabled(true);
  filling_ = false;
  const int mode = c_.settings().programListView;
  // In auto-hide and always-shown modes a collapsed list opens at its remembered width; hidden
  // mode keeps it at 0.
  if (listWidth() == 0 && (mode == kAutoHide || mode == kAlwaysShown))
    setListWidth(c_.settings().programListWidth);
}

void WeekArea::nameChosen(int row) {
  if (filling_ || row < 0) return;
  selectFromGrid(nameList_->item(row)->data(Qt::UserRole).toInt());
}

// The list chose a program: the grid's cursor follows it. With the list
// in auto-hide mode a choice made in the program list hides it again.
void WeekArea::programFocused(int index) {
  if (fromGrid_ || index < 0) return;
  grid_->placeCursor(model_->indexOf(c_.store().Record(index).Start));
  // The list is hidden again only when the focus is in the program list, so choices made from
  // elsewhere leave it open.
  const bool inList = qobject_cast<ProgramListView*>(QApplication::focusWidget()) != nullptr;
  if (inList && c_.settings().programListView == kAutoHide) setListWidth(0);
}

int WeekArea::listWidth() const {
  const QList<int> sizes = splitter_->sizes();
  return sizes.isEmpty() ? 0 : sizes.front();
}

void WeekArea::setListWidth(int width) {
  // The grid always gets at least 200 pixels. E.g. a 600-pixel splitter and width 250 give 250 and
  // 350; a 300-pixel splitter gives a total of 450, so 250 and 200.
  const int total = qMax(splitter_->width(), width + 200);
  splitter_->setSizes({width, qMax(1, total - width)});
  grid_->resizeDayColumns();
}

void WeekArea::setListMode(int mode) {
  // An out-of-range setting, e.g. 5, falls back to auto-hide.
  if (mode < kAutoHide || mode > kHidden) mode = kAutoHide;
  c_.settings().programListView = mode;
  modeGroup_->actions().at(mode)->setChecked(true);
  // Hidden mode collapses the list; the other modes reopen a collapsed list at the remembered
  // width.
  if (mode == kHidden)
    setListWidth(0);
  else if (listWidth() == 0)
    setListWidth(c_.settings().programListWidth);
  grid_->resizeDayColumns();
}

void WeekArea::prepareMenu() {
  for (QMenu* m : {attentionMenu_, reserveMenu_, againMenu_, cancelMenu_}) m->clear();
  const QModelIndex cell = grid_->currentIndex();
  TDataList& store = c_.store();
  if (cell.isValid()) {
    for (const TDataList::HourEntry& e : store.HourEntries(model_->cellStart(cell))) {
      const int program = e.index;
      const QString caption = menuCaption(e.text);
      auto reserve = [this, program] { programs_.toggleReservation(program); };
      // Attention and recorded programs go under 注目番組の予約. Reserved ones appear both under 予約解除 and
      // 番組の再予約. All others go under 番組予約. Each toggle item acts on its program's store index.
      switch (store.GetMark(program)) {
        case kMarkAttention:
        case kMarkRecorded: attentionMenu_->addAction(caption, this, reserve); break;
        case kMarkReserved:
          cancelMenu_->addAction(caption, this, reserve);
          againMenu_->addAction(caption, this, [this, program] { programs_.recordAgain(program); });
          break;
        default: reserveMenu_->addAction(caption, this, reserve); break;
      }
    }
  }
  // Empty submenus stay in place, disabled, so the menu keeps its layout.
  for (QMenu* m : {attentionMenu_, reserveMenu_, againMenu_, cancelMenu_})
    m->setEnabled(!m->isEmpty());
}

void WeekArea::deleteChannel() {
  const std::string channel = tabs_->channelAt(tabs_->position());
  // Nothing happens while a run holds the store. Positions 0 and 1 give an empty name, so nothing
  // is deleted.
  if (c_.locked() || channel.empty()) return;
  c_.store().DeleteChannel(channel);
  // The rebuild drops the deleted channel's tab and returns to all channels.
  buildChannelTabs();
}

// The dialog opens at the grid's top-left corner, moved down by the height
// of the script drop-down.
void WeekArea::editChosenChannels() {
  if (c_.locked()) return;
  QPoint at = grid_->mapToGlobal(QPoint(0, 0));
  if (auto* box = parts_.window.findChild<QComboBox*>(QStringLiteral("PssList")))
    at.ry() += box->height();
  // When editChannelFilter returns true, "指定" is chosen; through positionChosen this reloads the
  // filter file and repaints.
  if (editChannelFilter(c_, &parts_.window, at)) tabs_->choose(ChannelTabs::kChosen);
}

QWidget* createWeekArea(WindowParts& parts, QWidget* parent) { return new WeekArea(parts, parent); }

}  // namespace mirabo::gui
