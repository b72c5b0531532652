#pragma once
// Keeps a program log aside before the store is first written over it,
// when loading found that the store does not hold all of the file: the
// file could not be read, some of its lines gave no record, or it was not
// in Shift-JIS. The copy gets a name that no earlier copy has, and the user
// is told what was found and where the copy is.

#include <string>

#include "store/log_file.h"

namespace mirabo::app {

class LogKeeper {
 public:
  // After the store loaded `logPath` (UTF-8 path).
  void loaded(const std::string& logPath, const LogLoadReport& report);

  // What the user should hear about the load (CP932), empty when nothing.
  // A read failure is reported by the store itself.
  std::string loadNotice() const;

  // Before every save: the first time, the original is kept aside (an
  // unreadable file is renamed, any other copied). Returns false when that
  // failed and the log must not be written; `notice` then holds the reason,
  // otherwise the copy's name when one was made now (CP932).
  bool beforeSave(std::string& notice);

  bool pending() const { return pending_; }
  const std::string& keptAs() const { return keptAs_; }  // UTF-8, empty until kept

 private:
  std::string logPath_;
  LogLoadReport report_;
  bool pending_ = false;
  std::string keptAs_;
};

// `path` + suffix, numbered (suffix1, suffix2...) past any name in use.
std::string freeAsideName(const std::string& path, const std::string& suffix);

}  // namespace mirabo::app
