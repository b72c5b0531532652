#pragma once
// What the parts of the main window (program list, week grid, script
// editor, dialogs) get from it. Each part builds its own widget in its own
// folder through one of the functions below; the main window only places
// the widgets and never reaches into them.

class QComboBox;
class QWidget;

namespace mirabo::gui {

class ActionTable;
class RunController;

struct WindowParts {
  RunController& controller;  // the engine, the store, runs and their signals
  ActionTable& actions;       // add the part's actions here so the lock reaches them
  QComboBox& tabStyleBox;     // tool bar's tab style box ("マルチタブ", "１行タブ", "非表示")
  QWidget& window;            // parent for dialogs
};

// Upper area of the "データログ" page (programs/).
QWidget* createProgramArea(WindowParts& parts, QWidget* parent);
// Lower area of the "データログ" page (week/).
QWidget* createWeekArea(WindowParts& parts, QWidget* parent);
// The "スクリプト" page (editor/).
QWidget* createScriptPage(WindowParts& parts, QWidget* parent);
// The Setup action: the channel dialog of the current script (keywords/).
void openChannelSetup(WindowParts& parts);
// "キーワード編集" opens the keyword dialog (keywords/); after the areas.
void connectKeywordDialog(WindowParts& parts);

}  // namespace mirabo::gui
