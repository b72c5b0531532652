/*
 * Lists the main window's actions as ActionSpec rows and implements the table that owns every
 * QAction. add() builds the action from a row, registers it under its object name and applies the
 * lock at once. setLocked and setAvailable only change flags and re-run apply, which alone sets
 * the enabled state.
 */
#include "app/gui/main/action_table.h"

#include <QKeySequence>
#include <iterator>

#include "app/gui/main/icons.h"

namespace mirabo::gui {
namespace {

// name, caption, hint, shortcut, icon, during run
const ActionSpec kMainActions[] = {
    {"AppEnd", "終了", "Mirabo を終了する", "", "exit"},
    {"HideAction", "隠す", "ウィンドウを隠す", "", "hide"},
    {"RoundAction", "番組取得", "全ての番組を取得する", "", "round"},
    {"StopAction", "中止", "処理を中断する", "", "stop", true},
    {"SkipAction", "スキップ", "", "", "skip", true},
    {"SwitchAction", "スクリプト：", "スクリプト切換", "", ""},
    {"ExecBtn", "実行", "スクリプト実行", "", "run"},
    {"SetupAction", "設定", "チャンネルの設定", "", "setup"},
    {"ResetAction", "リセット", "", "", ""},
    {"DispVersion", "バージョン情報", "", "", ""},
    {"HelpAction", "ヘルプ目次", "", "F1", ""},
};

}  // namespace

const ActionSpec* mainActionSpecs(int* count) {
  *count = static_cast<int>(std::size(kMainActions));
  return kMainActions;
}

ActionTable::ActionTable(QObject* parent) : QObject(parent) {}

QAction* ActionTable::add(const ActionSpec& row) {
  const QString name = QString::fromLatin1(row.name);
  Q_ASSERT(!entries_.contains(name));
  auto* a = new QAction(QString::fromUtf8(row.caption), this);
  a->setObjectName(name);
  const QString hint = QString::fromUtf8(row.hint);
  if (!hint.isEmpty()) {
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
  if (*row.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
  if (*row.icon) a->setIcon(drawnIcon(QString::fromLatin1(row.icon)));
  // New entries start available, so only a later setAvailable(name, false) can hold an action off
  // while unlocked.
  const Entry e{a, row.duringRun, true};
  entries_.insert(name, e);
  apply(e);
  return a;
}

QAction* ActionTable::action(const QString& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->action;
}

void ActionTable::setLocked(bool locked) {
  locked_ = locked;
  for (const Entry& e : entries_) apply(e);
}

void ActionTable::setAvailable(const QString& name, bool available) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  it->available = available;
  apply(*it);
}

void ActionTable::apply(const Entry& e) const {
  // A run-only action follows the lock exactly: StopAction is off when locked_ is false and on
  // when it is true. Any other action needs both unlocked and available, so SetupAction with
  // available false stays off even when the table is unlocked.
  e.action->setEnabled(e.duringRun ? locked_ : !locked_ && e.available);
}

}  // namespace mirabo::gui
