#pragma once
// The upper half of the "データログ" page: the detail panel over the
// program list, with the list's actions, pop-up menu, header sorting and
// the selection kept in step with the store's selected flags.

#include <QWidget>

class QItemSelection;
class QMenu;

namespace mirabo::gui {

class ActionTable;
class ProgramActions;
class ProgramDetail;
class ProgramListView;
class ProgramModel;
class RunController;
struct WindowParts;

class ProgramArea final : public QWidget {
  Q_OBJECT
 public:
  ProgramArea(WindowParts& parts, QWidget* parent = nullptr);

  ProgramListView& view() { return *view_; }
  ProgramModel& model() { return *model_; }
  ProgramDetail& detail() { return *detail_; }
  QMenu& popupMenu() { return *menu_; }

  // A header click: sort by the column, the same column again reversed.
  void sortByColumn(int column);

 private:
  void addActions();
  void buildMenu();
  void connectActions();
  void connectController();
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void focusMoved();
  void refresh();  // actions and detail panel after any change
  void afterSortReset();
  void afterRun(bool locked);

  RunController& c_;
  ActionTable& actions_;
  ProgramActions& programs_;
  ProgramModel* model_ = nullptr;
  ProgramListView* view_ = nullptr;
  ProgramDetail* detail_ = nullptr;
  QMenu* menu_ = nullptr;
  bool selectFirstAfterRun_ = false;
};

}  // namespace mirabo::gui
