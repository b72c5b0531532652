/*
 * Moves window-related values between the settings record and the main window. applyWindowSettings
 * places and sizes the window, then connects the splitter and the tab style box so later user
 * changes are written straight into the settings, which must therefore outlive the window.
 * storeWindowSettings copies the window state, its bounds and the current script back when the
 * session ends.
 */
#include "app/gui/main/window_settings.h"

#include <QComboBox>
#include <QSplitter>

#include "app/core/placement.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/main_window.h"
#include "common/encoding.h"

namespace mirabo::gui {

void completeDataFolder(app::TInitParam& settings, const app::AppFolders& folders) {
  // Only an empty LOGDIR is filled; the data folder path is converted with utf8ToSjis before it is
  // stored.
  if (settings.logDir.empty()) settings.logDir = utf8ToSjis(folders.data);
}

void applyWindowSettings(MainWindow& window, app::TInitParam& settings, QSize screen) {
  const app::PlacedWindow placed =
      app::placeWindow(settings.window, {screen.width(), screen.height()});
  // Bounds are applied only when app::placeWindow reports that it has them; otherwise Qt's default
  // placement stays.
  if (placed.hasBounds) window.setGeometry(placed.left, placed.top, placed.width, placed.height);
  if (placed.state == 2) window.setWindowState(Qt::WindowMaximized);
  QSplitter& split = window.dataSplitter();
  // A saved height of 200 in a 680-pixel window gives sizes {200, 480}; qMax keeps the lower area
  // at least 1 even when the height exceeds the window.
  split.setSizes({settings.listHeight, qMax(1, window.height() - settings.listHeight)});
  QObject::connect(&split, &QSplitter::splitterMoved, &window,
                   [&split, &settings] { settings.listHeight = split.sizes().value(0); });
  QComboBox& tabs = window.tabStyleBox();
  // A saved index outside the box's items is ignored and the box keeps its current entry.
  if (settings.tabType >= 0 && settings.tabType < tabs.count()) tabs.setCurrentIndex(settings.tabType);
  QObject::connect(&tabs, &QComboBox::currentIndexChanged, &window,
                   [&settings](int index) { settings.tabType = index; });
}

void storeWindowSettings(MainWindow& window, RunController& controller,
                         app::TInitParam& settings) {
  const Qt::WindowStates state = window.windowState();
  // 2 is maximised, 1 minimised, 0 normal; a window flagged both maximised and minimised counts as
  // maximised.
  settings.window.state = state & Qt::WindowMaximized ? 2 : state & Qt::WindowMinimized ? 1 : 0;
  // While maximised the saved bounds are left alone, so they still hold the last normal placement.
  if (settings.window.state != 2) {
    const QRect r = window.geometry();
    settings.window.left = r.left();
    settings.window.top = r.top();
    // Right and bottom are exclusive edges: left 100 and width 1000 store right as 1100.
    settings.window.right = r.left() + r.width();
    settings.window.bottom = r.top() + r.height();
  }
  settings.lastScript = controller.driver().FileName;
}

}  // namespace mirabo::gui
