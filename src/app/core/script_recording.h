#pragma once
// A recorded script run, kept in a folder a person can read and edit:
//
//   recording.txt        the manifest: one "key value" line each
//   <run>/output.txt     what the script printed (UTF-8)
//   <run>/programs.txt   the programs it handed to the store, as log lines
//                        (UTF-8), ordered by start, channel and title
//   <run>/0001.html ...  one file per answer: its body bytes as received
//   <run>/<name>.set     the channel choice the run read, when it had one
//
// A round records one run per script. Text values in the manifest escape
// "\" as "\\", control bytes as \r \n \t or \xNN, and blanks at either end
// as \x20; the rest is kept byte for byte. File names in it are relative
// to the folder (the script's may be absolute).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/exchange.h"

namespace mirabo::app {

// A recording that cannot be read: the message names the file (and line).
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RecordedRun {
  std::string name;           // the script's name (UTF-8)
  std::string script;         // its file: absolute, or relative to the folder
  std::uint32_t clock = 0;    // local wall-clock seconds the run saw
  std::string channel;        // the %CHANNEL% value (UTF-8)
  std::string channelFile;    // file name of the channel choice, "" if none
  std::string channelBytes;   // its contents
  std::string result = "ended";  // "ended", "stopped", "compile-error ...", "error ..."
  std::string output;         // UTF-8 lines, each ending in LF
  std::string programs;       // UTF-8 log lines, each ending in LF
  std::vector<net::Exchange> exchanges;
};

struct ScriptRecording {
  std::string appFolder;  // what @APPFOLDER gave (UTF-8)
  std::string libFolder;  // what @LIBFOLDER gave (UTF-8)
  std::vector<RecordedRun> runs;
};

inline constexpr const char* kManifestName = "recording.txt";

// Writes the whole recording into `dir` (created when missing). Answer
// files of exchanges no longer listed are removed. Throws FileError.
void saveRecording(const std::string& dir, const ScriptRecording& recording);

// Reads a recording folder; throws RecordingError naming the file.
ScriptRecording loadRecording(const std::string& dir);

// The folder a run's files go in, and an answer's file name in it (by
// position, from 1, with an extension after the content type).
std::string runFolderName(const std::vector<RecordedRun>& runs, std::size_t index);
std::string answerFileName(const net::Exchange& e, std::size_t position);

// Manifest text values.
std::string escapeValue(std::string_view text);
// Throws std::invalid_argument on a broken escape.
std::string unescapeValue(std::string_view text);

}  // namespace mirabo::app
