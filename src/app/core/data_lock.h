#pragma once
// One writer per home: every program that may write the data folder (the
// desktop program while it is open, mirabo-cli's run, round and reserve)
// holds an exclusive lock on the file "mirabo.lock" in it, from before the
// log is loaded until after the last save. The lock is flock(2) on that
// file, so it goes away with its holder, however the holder ends; the file
// itself stays and names the last holder ("program pid"), which a second
// writer reads to say who is in its way. Readers (list, export) never lock:
// they only ever see whole files.

#include <functional>
#include <string>

namespace mirabo::app {

inline constexpr const char* kLockFileName = "mirabo.lock";

struct LockHolder {
  std::string program;  // as the holder wrote it; empty when unknown
  long pid = 0;         // 0 when unknown
};

class DataFolderLock {
 public:
  enum class Status { Unlocked, Held, Busy, Failed };

  // `dataFolder` is a UTF-8 path ending in "/"; `program` names this
  // process to others ("mirabo", "mirabo-cli").
  DataFolderLock(std::string dataFolder, std::string program);
  ~DataFolderLock();  // releases
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the lock: at once, or by trying again every few milliseconds for
  // up to `waitSeconds`. `keepWaiting`, when given, is asked between tries
  // and gives up on false (the user pressed Ctrl-C or Cancel). Returns Held,
  // Busy (holder() says who has it) or Failed (error() says why).
  Status acquire(double waitSeconds = 0, const std::function<bool()>& keepWaiting = {});
  void release();

  Status status() const { return status_; }
  bool held() const { return status_ == Status::Held; }
  const LockHolder& holder() const { return holder_; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  // A sentence for the user about a Busy or Failed lock (UTF-8):
  // "the data folder /x/Log/ is in use by mirabo-cli (process 123)".
  std::string describe() const;

 private:
  bool tryOnce();
  void readHolder();
  void writeSelf();

  std::string folder_, program_, path_;
  int fd_ = -1;
  Status status_ = Status::Unlocked;
  LockHolder holder_;
  std::string error_;
};

// Reads "program pid" from a lock file's text.
LockHolder parseLockHolder(const std::string& text);

}  // namespace mirabo::app
