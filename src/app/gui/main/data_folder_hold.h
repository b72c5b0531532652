#pragma once
// The window holds the home's data folder for as long as it is open, as
// mirabo-cli's writing commands do for their run: one writer per home.
// When another program has it, the user is told who and may wait for it
// (OK tries again) or give up (Cancel: the window does not open).

#include <memory>
#include <string>

#include "app/core/data_lock.h"
#include "app/gui/bridge/services.h"

namespace mirabo::gui {

// Takes the lock on `dataFolder` (UTF-8, ending in "/") for the program
// "mirabo" and sweeps what killed writers left. Throws std::runtime_error
// (with the holder named) when the user gives up or the lock cannot be made.
std::unique_ptr<app::DataFolderLock> holdDataFolder(const std::string& dataFolder,
                                                    DialogService& dialogs);

}  // namespace mirabo::gui
