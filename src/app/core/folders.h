#pragma once
// Where Mirabo keeps its things. "Home" holds mirabo.ini, libs/ (scripts)
// and, unless LOGDIR says otherwise, Log/ (the data folder). All paths here
// are UTF-8 paths for the operating system and end in "/".

#include <optional>
#include <string>

namespace mirabo::app {

struct HomeChoice {
  std::string home;      // with a trailing "/"
  bool fresh = false;    // created now (the caller may seed it with examples)
};

// Picks home: an explicit folder (--home) first, then $MIRABO_HOME, then the
// executable's folder when it holds libs/ or mirabo.ini (a portable
// install), else $XDG_DATA_HOME/mirabo (default ~/.local/share/mirabo).
// Throws std::runtime_error with a clear message when no folder can be used.
HomeChoice resolveHome(const std::optional<std::string>& explicitHome, const std::string& exeDir);

struct AppFolders {
  std::string home;     // application folder
  std::string libs;     // scripts
  std::string data;     // data files
  std::string iniFile;  // settings file
};

// The folders for a home; `logDir` is the settings' LOGDIR (UTF-8), empty
// for home's Log/, relative to home when it is not absolute. The data folder is created with its parents; a folder
// that cannot be created is reported by the return value's `data` check
// (std::runtime_error).
AppFolders makeFolders(const std::string& home, const std::string& logDir);

// Throws std::runtime_error with a clear message when no file can be
// created in `dir` (checked by creating and removing a probe file, which
// also catches read-only file systems and full quotas of inodes).
void checkWritable(const std::string& dir, const char* what);

// Copies the example scripts and files from `examplesDir` into a fresh home
// (nothing is overwritten).
void seedHome(const std::string& home, const std::string& examplesDir);

// Ensures a trailing "/".
std::string withSlash(std::string path);

}  // namespace mirabo::app
