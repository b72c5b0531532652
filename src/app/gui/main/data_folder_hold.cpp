#include "app/gui/main/data_folder_hold.h"

#include <stdexcept>

#include "common/atomic_file.h"

namespace mirabo::gui {

namespace {

// A mirabo-cli reserve or a short run ends within moments: wait that long
// before troubling the user.
constexpr double kQuietWaitSeconds = 3.0;

QString busyText(const app::DataFolderLock& lock) {
  return QStringLiteral("データフォルダを別のプログラムが使っています:\n%1\n\n"
                        "終わるのを待ってから OK を押してください。"
                        "キャンセルで Mirabo を終了します。")
      .arg(QString::fromStdString(lock.describe()));
}

}  // namespace

std::unique_ptr<app::DataFolderLock> holdDataFolder(const std::string& dataFolder,
                                                    DialogService& dialogs) {
  auto lock = std::make_unique<app::DataFolderLock>(dataFolder, "mirabo");
  for (auto status = lock->acquire(kQuietWaitSeconds);; status = lock->acquire()) {
    if (status == app::DataFolderLock::Status::Held) break;
    if (status == app::DataFolderLock::Status::Failed) throw std::runtime_error(lock->describe());
    if (dialogs.message(nullptr, busyText(*lock), QStringLiteral("Mirabo"),
                        MessageButtons::OkCancel) != MessageResult::Ok)
      throw std::runtime_error(lock->describe());
  }
  sweepTemporaryFiles(dataFolder);  // what a writer killed mid-save left
  return lock;
}

}  // namespace mirabo::gui
