#pragma once
// The settings that belong to the main window: placement, list area
// height, tab style, last script. Applied once when the window is made,
// taken back when the session ends; the list area height follows the
// splitter as the user moves it.

#include <QSize>

#include "app/core/folders.h"
#include "app/core/init_param.h"

namespace mirabo::gui {

class MainWindow;
class RunController;

// LOGDIR is written out in full after the first start, so the file names
// the data folder explicitly.
void completeDataFolder(app::TInitParam& settings, const app::AppFolders& folders);

void applyWindowSettings(MainWindow& window, app::TInitParam& settings, QSize screen);
void storeWindowSettings(MainWindow& window, RunController& controller, app::TInitParam& settings);

}  // namespace mirabo::gui
