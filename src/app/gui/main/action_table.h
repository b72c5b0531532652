#pragma once
// Every action of the window lives in one table, and one lock flag decides
// for all of them: while a run is going every action is off except those
// made for the run (Stop, Skip), which are on only then. An action's own
// condition ("a row is selected", "the script declares channels") is set
// with setAvailable() and counts only while unlocked.
//
// Parts of the window add their own actions with add(); the lock reaches
// them the same way.

#include <QAction>
#include <QHash>
#include <QObject>
#include <QString>

namespace mirabo::gui {

struct ActionSpec {
  const char* name;      // object name, e.g. "RoundAction"
  const char* caption;   // UTF-8
  const char* hint;      // UTF-8 tool tip and status tip; "" for none
  const char* shortcut;  // QKeySequence text; "" for none
  const char* icon;      // name of a drawn icon (see icons.h); "" for none
  bool duringRun = false;  // enabled only while a run is going
};

class ActionTable final : public QObject {
  Q_OBJECT
 public:
  explicit ActionTable(QObject* parent = nullptr);

  // Makes the action (owned by the table) and returns it; the lock state
  // applies at once. A name may be added once.
  QAction* add(const ActionSpec& row);
  // nullptr when there is no such action.
  QAction* action(const QString& name) const;
  QAction* operator[](const char* name) const { return action(QString::fromLatin1(name)); }

  bool locked() const { return locked_; }
  void setLocked(bool locked);
  void setAvailable(const QString& name, bool available);

 private:
  struct Entry {
    QAction* action;
    bool duringRun;
    bool available;
  };
  void apply(const Entry& e) const;
  QHash<QString, Entry> entries_;
  bool locked_ = false;
};

// The main window's own actions: tool bar, tray menu and help.
const ActionSpec* mainActionSpecs(int* count);

}  // namespace mirabo::gui
