#pragma once
// The lower half of the "データログ" page: the channel tabs over the
// program-name list and the week grid. Choosing a cell lists its programs
// beside the grid and selects the first in the program list; a program
// chosen in the list moves the grid's cursor to its cell. The grid's
// pop-up reserves, cancels and reserves again the cell's programs, chooses
// the channel tab and the name list's mode, and deletes channels; a double
// click edits the chosen channels of the "指定" tab.

#include <QModelIndex>
#include <QWidget>
#include <cstdint>

class QAction;
class QActionGroup;
class QListWidget;
class QMenu;
class QSplitter;

namespace mirabo::gui {

class ActionTable;
class ChannelTabs;
class ProgramActions;
class RunController;
class WeekGrid;
class WeekModel;
struct WindowParts;

class WeekArea final : public QWidget {
  Q_OBJECT
 public:
  // Modes of the program-name list ("番組名リストビュー").
  enum ListMode { kAutoHide = 0, kAlwaysShown = 1, kHidden = 2 };

  WeekArea(WindowParts& parts, QWidget* parent = nullptr);

  WeekGrid& grid() { return *grid_; }
  WeekModel& model() { return *model_; }
  ChannelTabs& tabs() { return *tabs_; }
  QListWidget& nameList() { return *nameList_; }
  QMenu& popupMenu() { return *menu_; }
  // Fills the pop-up's program sub-menus for the current cell and sets
  // what is enabled (done when the menu opens).
  void prepareMenu();

  // Tabs and channel menu again from the store; "全部" chosen.
  void buildChannelTabs();
  // The store's channel filter for a tab position; the count in panel 3.
  void applyChannelFilter(int position);
  void setListMode(int mode);
  int listWidth() const;
  void setListWidth(int width);
  // Edits the chosen channels; on OK the "指定" tab is chosen.
  void editChosenChannels();

 private:
  void buildLayout();
  void buildMenu();
  void connectParts();
  void cellChosen(const QModelIndex& index);
  void fillNameList(const QModelIndex& index);
  void nameChosen(int row);
  void programFocused(int index);
  void programsChanged();
  bool running() const;
  void followRun();
  void deleteChannel();
  void repaintGrid();
  void selectFromGrid(int index);
  std::string chosenChannelsFile() const;

  RunController& c_;
  ActionTable& actions_;
  ProgramActions& programs_;
  WindowParts& parts_;
  WeekModel* model_ = nullptr;
  WeekGrid* grid_ = nullptr;
  ChannelTabs* tabs_ = nullptr;
  QListWidget* nameList_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QMenu* menu_ = nullptr;
  QMenu* attentionMenu_ = nullptr;  // ★ ☆: reserve
  QMenu* reserveMenu_ = nullptr;    // none, ◆: reserve
  QMenu* againMenu_ = nullptr;      // ■: reserve again
  QMenu* cancelMenu_ = nullptr;     // ■: cancel
  QActionGroup* modeGroup_ = nullptr;
  QModelIndex listedCell_;  // the cell the name list shows
  bool fromGrid_ = false;   // the grid is selecting in the list
  bool heldStill_ = false;  // a run goes on or is paused: days and tabs wait
  bool filling_ = false;    // the name list is being filled
};

}  // namespace mirabo::gui
