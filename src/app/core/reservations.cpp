// Reservations: iEPG files for the selected programs, and the manual marks.

#include "app/core/engine.h"
#include "app/core/iepg.h"
#include "common/atomic_file.h"
#include "common/encoding.h"

namespace mirabo::app {

std::vector<std::string> Engine::recordSelected(bool open) {
  std::vector<std::string> files;
  if (store_.SelectedCount() == 0) return files;
  int number = 0;
  const ChannelMap& channels = channelMap();
  for (int i = 0; i < store_.Count(); ++i) {
    if (!store_.Record(i).Selected) continue;
    const std::string file = freeIepgFileName(folders_.data, number);
    // A write error stops here: earlier programs keep their new mark.
    writeFileAtomic(file, iepgText(store_.Record(i), &channels));
    if (open) host_.shellOpen(utf8ToSjis(file));
    store_.SetMark(i, kMarkReserved);
    files.push_back(file);
  }
  return files;
}

void Engine::cancelSelected() {
  if (store_.SelectedCount() > 0) store_.SetMarkSelected(kMarkNone);
}

void Engine::recordedSelected() {
  if (store_.SelectedCount() > 0) store_.SetMarkSelected(kMarkRecorded);
}

void Engine::excludeTitle(const std::string& title) {
  if (title.empty()) return;
  // The file is named even when it did not exist at start, so the first
  // exclusion is kept too.
  store_.ExcludeFileName = folders_.data + "Exclude.dat";
  store_.AddExclude(title);
}

}  // namespace mirabo::app
