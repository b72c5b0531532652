#include "cli/terminal_host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <ostream>

#include "common/encoding.h"

extern char** environ;

namespace mirabo::cli {
namespace {

// The last stop signal caught and not yet taken (0: none).
std::atomic<int> gInterrupt{0};

extern "C" void onStopSignal(int sig) { gInterrupt.store(sig); }

const char* stopReason(int sig) {
  switch (sig) {
    case SIGTERM: return "terminated";
    case SIGHUP: return "hung up";
    default: return "interrupted";
  }
}

}  // namespace

// Ctrl-C, SIGTERM (timeout, systemd) and SIGHUP (a closed terminal) all
// stop the run, which then saves what it stored. A closed standard output
// is no reason to die before that save: writes to it just fail.
void installInterruptHandler() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

void TerminalHost::setDeadline(double seconds) {
  if (seconds > 0)
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(seconds));
}

void TerminalHost::processEvents() {
  if (interrupted_) return;
  const bool late = deadline_ && std::chrono::steady_clock::now() >= *deadline_;
  // The signal flag is taken, not just read, so it stops one run only.
  const int sig = gInterrupt.exchange(0);
  if (sig != 0 || late) {
    interrupted_ = true;
    err_ << "mirabo-cli: " << (sig != 0 ? stopReason(sig) : "time limit reached")
         << ", stopping\n";
    if (onInterrupt) onInterrupt();
  }
}

script::MessageResult TerminalHost::messageBox(const std::string& text, const std::string& caption,
                                               script::MessageButtons buttons) {
  err_ << sjisToUtf8(caption.empty() ? text : caption + ": " + text) << "\n";
  return buttons == script::MessageButtons::YesNo || buttons == script::MessageButtons::YesNoCancel
             ? script::MessageResult::No
             : script::MessageResult::Ok;
}

bool TerminalHost::inputDialog(const std::string&, const std::string& prompt, std::string&) {
  err_ << sjisToUtf8(prompt) << " (no input in mirabo-cli: cancelled)\n";
  return false;
}

void TerminalHost::setStatus(int panel, const std::string& text) {
  if (verbose && !text.empty()) err_ << "  [" << panel << "] " << sjisToUtf8(text) << "\n";
}

bool TerminalHost::shellOpen(const std::string& target) {
  const std::string path = sjisToUtf8(target);
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    err_ << "mirabo-cli: cannot run xdg-open for " << path << "\n";
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TerminalHost::printLine(const std::string& text) { out_ << sjisToUtf8(text) << "\n"; }

}  // namespace mirabo::cli
