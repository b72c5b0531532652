#pragma once
// mirabo-cli as a separate process, for what only processes show: the data
// folder's lock between writers and the signals that end a run.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace mirabo::cli {

class CliProcess {
 public:
  // Starts mirabo-cli with `args`; standard output and error go to files
  // (`stdoutPath` may be "-" to leave standard output to a pipe the caller
  // passes as `stdoutFd`).
  CliProcess(const std::vector<std::string>& args, const std::string& outputDir, int stdoutFd = -1)
      : outPath_(outputDir + "/out-" + std::to_string(counter_)),
        errPath_(outputDir + "/err-" + std::to_string(counter_)) {
    ++counter_;
    std::vector<std::string> all{MIRABO_CLI_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CliProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  pid_t pid() const { return pid_; }
  void signal(int sig) const { ::kill(pid_, sig); }

  // The exit code, or 128 + the signal that ended it.
  int wait() {
    if (exited_) return code_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exited_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return code_;
  }
  std::string out() const { return testing::readFileBytes(outPath_); }
  std::string err() const { return testing::readFileBytes(errPath_); }

 private:
  std::string outPath_, errPath_;
  pid_t pid_ = 0;
  bool exited_ = false;
  int code_ = -1;
  static inline int counter_ = 0;
};

// Waits (up to half a minute) until `done` is true.
template <typename F>
bool eventually(F done) {
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace mirabo::cli
