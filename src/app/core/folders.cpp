/*
 * Chooses the home folder, derives the library, settings and data paths from it, and creates the
 * folders that must exist. resolveHome runs first and yields home; makeFolders builds the rest
 * under it and creates the data folder. checkWritable and seedHome are separate steps the caller
 * takes on the result. A failure that leaves no usable folder is thrown as std::runtime_error,
 * with the path in the message.
 */
#include "app/core/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace mirabo::app {
namespace fs = std::filesystem;

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

namespace {

// An unset variable and an empty one both come back empty, so both fall through to the next choice
// in resolveHome.
std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

void ensureDir(const std::string& dir, const char* what) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Success is judged by the folder existing afterwards, not by create_directories, so a folder
  // that was already there passes.
  if (!fs::is_directory(dir, ec))
    throw std::runtime_error(std::string("cannot create the ") + what + " folder " + dir +
                             (ec ? ": " + ec.message() : std::string()));
}

bool isPortable(const std::string& exeDir) {
  std::error_code ec;
  return !exeDir.empty() && (fs::is_directory(fs::path(exeDir) / "libs", ec) ||
                             fs::exists(fs::path(exeDir) / "mirabo.ini", ec));
}

}  // namespace

HomeChoice resolveHome(const std::optional<std::string>& explicitHome, const std::string& exeDir) {
  std::string chosen;
  if (explicitHome && !explicitHome->empty()) {
    chosen = *explicitHome;
  } else if (std::string env = envOr("MIRABO_HOME"); !env.empty()) {
    chosen = env;
  } else if (isPortable(exeDir)) {
    // A portable home is used as it stands: it is not created, not made absolute, and never
    // reported fresh.
    return {withSlash(exeDir), false};
  } else {
    std::string base = envOr("XDG_DATA_HOME");
    if (base.empty()) {
      std::string home = envOr("HOME");
      if (home.empty()) throw std::runtime_error("no home folder: set --home or MIRABO_HOME");
      base = home + "/.local/share";
    }
    chosen = base + "/mirabo";
  }
  std::error_code ec;
  bool existed = fs::is_directory(chosen, ec);
  if (!existed && fs::exists(chosen, ec))
    throw std::runtime_error("the home " + chosen + " is not a folder");
  ensureDir(chosen, "home");
  return {withSlash(fs::absolute(chosen).lexically_normal().string()), !existed};
}

AppFolders makeFolders(const std::string& home, const std::string& logDir) {
  AppFolders f;
  f.home = withSlash(home);
  f.libs = f.home + "libs/";
  f.iniFile = f.home + "mirabo.ini";
  // A relative LOGDIR (or one written for another system, "C:/...") lies
  // in home, never in whatever folder the program was started from.
  const std::filesystem::path dir(logDir);
  // Example: home "/h/" with LOGDIR "" gives "/h/Log/", with "Tv" gives "/h/Tv/", with "C:/x"
  // (relative here) gives "/h/C:/x/", and with "/srv/tv" stays "/srv/tv/".
  f.data = withSlash(logDir.empty()       ? f.home + "Log"
                     : dir.is_relative() ? f.home + logDir
                                         : logDir);
  ensureDir(f.data, "data");
  return f;
}

void checkWritable(const std::string& dir, const char* what) {
  const std::string probe = withSlash(dir) + ".mirabo-write-test-" + std::to_string(::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error(std::string("cannot write in the ") + what + " folder " + dir + ": " +
                             std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
}

void seedHome(const std::string& home, const std::string& examplesDir) {
  std::error_code ec;
  if (examplesDir.empty() || !fs::is_directory(examplesDir, ec)) return;
  fs::copy(examplesDir, home, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
}

}  // namespace mirabo::app
