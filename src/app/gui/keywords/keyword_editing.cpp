// The keyword dialog from the list, the grid and the detail panel
// ("キーワード編集"), and what its OK does to the store.

#include <QAction>

#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/keywords/keyword_dialog.h"
#include "app/gui/keywords/keyword_editing.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"

namespace mirabo::gui {

void applyKeywordForm(RunController& c, const KeyPropForm& form) {
  TDataList& store = c.store();
  store.Keywords.AssignFrom(form.keywords());
  store.Keywords.SetSortMode(false);
  store.SetTitleCuts(form.cutPrefixes());
  store.ExcludeWords = form.excludedTitles();
  // Named even when the file did not exist at start, so the edit is kept.
  store.ExcludeFileName = c.folders().data + "Exclude.dat";
  store.SaveExcludes();
  store.SaveTitleCuts();
  store.Keywords.SaveProps();
  store.ApplyKeywords();
  c.resetSort();
}

bool editKeywords(RunController& c, QWidget* parent) {
  if (c.locked()) return false;
  KeyPropForm form(c.store(), parent);
  const int current = c.programActions().currentProgram();
  if (current >= 0) form.propose(c.store().Record(current).Title);
  if (c.dialogs().runDialog(form) != QDialog::Accepted) return false;
  applyKeywordForm(c, form);
  return true;
}

void connectKeywordDialog(WindowParts& parts) {
  QAction* action = parts.actions["KeywordAction"];
  if (!action) return;
  parts.actions.setAvailable(QStringLiteral("KeywordAction"), true);
  RunController* c = &parts.controller;
  QWidget* parent = &parts.window;
  QObject::connect(action, &QAction::triggered, c, [c, parent] { editKeywords(*c, parent); });
}

}  // namespace mirabo::gui
