/*
 * Takes and reports an exclusive flock on the lock file in the data folder. acquire calls tryOnce
 * until it succeeds, fails hard, runs out of time or keepWaiting says stop. tryOnce opens the file
 * once and keeps the descriptor across tries; on success it writes this process's name, and on a
 * busy lock it reads the holder's. release, also run by the destructor, closes the descriptor,
 * which drops the lock, and sets the status back to Unlocked.
 */
#include "app/core/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace mirabo::app {
namespace {

constexpr auto kRetryPeriod = std::chrono::milliseconds(20);

}  // namespace

// Example: "mirabo-cli 123\n" gives program "mirabo-cli" and pid 123; a text whose number cannot
// be read keeps the program read so far and sets pid to 0.
LockHolder parseLockHolder(const std::string& text) {
  LockHolder h;
  std::istringstream in(text);
  in >> h.program >> h.pid;
  if (!in) h.pid = 0;
  return h;
}

DataFolderLock::DataFolderLock(std::string dataFolder, std::string program)
    : folder_(std::move(dataFolder)), program_(std::move(program)) {
  path_ = folder_ + kLockFileName;
}

DataFolderLock::~DataFolderLock() { release(); }

DataFolderLock::Status DataFolderLock::acquire(double waitSeconds,
                                               const std::function<bool()>& keepWaiting) {
  if (held()) return status_;
  // A negative or zero wait gives a deadline of now, so the loop still makes exactly one try.
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(waitSeconds > 0 ? waitSeconds : 0));
  for (;;) {
    if (tryOnce()) return status_;
    // An open or flock error other than a held lock ends the wait at once, without waiting out the
    // time.
    if (status_ == Status::Failed) return status_;
    if (std::chrono::steady_clock::now() >= until) return status_;
    if (keepWaiting && !keepWaiting()) return status_;
    std::this_thread::sleep_for(kRetryPeriod);
  }
}

bool DataFolderLock::tryOnce() {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
      status_ = Status::Failed;
      error_ = path_ + ": " + std::strerror(errno);
      return false;
    }
  }
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    status_ = Status::Held;
    holder_ = {program_, static_cast<long>(::getpid())};
    writeSelf();
    return true;
  }
  // Only a lock held through another descriptor counts as Busy; the holder's name is then read
  // from the file.
  if (errno == EWOULDBLOCK) {
    status_ = Status::Busy;
    readHolder();
  } else {
    status_ = Status::Failed;
    error_ = path_ + ": " + std::strerror(errno);
  }
  return false;
}

void DataFolderLock::readHolder() {
  char buf[256];
  const ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
  holder_ = n > 0 ? parseLockHolder(std::string(buf, static_cast<std::size_t>(n))) : LockHolder{};
}

// The file names the holder for the next one who finds it locked; a name
// left by a holder that died means nothing, since the lock died with it.
void DataFolderLock::writeSelf() {
  const std::string text = program_ + " " + std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    const ssize_t n = ::pwrite(fd_, text.data(), text.size(), 0);
    (void)n;
  }
}

void DataFolderLock::release() {
  if (fd_ < 0) return;
  if (held() && ::ftruncate(fd_, 0) != 0) {
    // An old name in the file does no harm: the lock is what counts.
  }
  ::close(fd_);  // drops the flock
  fd_ = -1;
  status_ = Status::Unlocked;
}

std::string DataFolderLock::describe() const {
  if (status_ == Status::Failed) return "cannot lock the data folder: " + error_;
  if (status_ != Status::Busy) return {};
  std::string who = holder_.program.empty() ? "another program" : holder_.program;
  if (holder_.pid > 0) who += " (process " + std::to_string(holder_.pid) + ")";
  return "the data folder " + folder_ + " is in use by " + who;
}

}  // namespace mirabo::app
