#pragma once
// What one area of the window (the program list, the week grid) is built
// on in a test, as the main window makes it: a controller over a test home
// with fake dialogs and shell, the action table, the tab-style box and the
// window parts. The clock the tests set is "now" below.

#include <QComboBox>
#include <QWidget>
#include <cstdint>
#include <string>

#include "app/core/init_param.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "support/fake_services.h"
#include "support/test_home.h"

namespace mirabo::gui::testing {

std::uint32_t at(int year, int month, int day, int hour, int minute);

// "Now" for the area tests: Friday 2024-05-03 12:00.
extern const std::uint32_t kNow;

struct PartsFixture {
  TestHome home;
  FakeDialogs dialogs;
  FakeShell shell;
  app::TInitParam settings;
  app::AppFolders folders = app::makeFolders(home.home(), "");
  RunController controller{folders, settings, {&dialogs, &shell}};
  ActionTable actions;
  QComboBox tabStyle;
  QWidget window;
  WindowParts parts{controller, actions, tabStyle, window};

  TDataList& store() { return controller.store(); }
  // A file of the data folder, or "<missing>".
  QByteArray dataFile(const std::string& name) const;
  // Shows the window at `size` and waits until it is on screen.
  void show(QSize size);
};

}  // namespace mirabo::gui::testing
