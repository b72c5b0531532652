#pragma once
// Safe replacement of a data file: the new contents go to a temporary file
// in the same folder, which is flushed to disk and then renamed over the old
// file. A crash, a full disk or any write error leaves the old file whole;
// the temporary file is removed again on failure (one left by a process
// that was killed is removed by sweepTemporaryFiles).
//
// A symbolic link is followed: the temporary file goes beside the link's
// final target and replaces the target, so the link stays. The new file
// keeps the old one's permissions. A file with other hard links is written
// over in place once the temporary file holds the whole new contents, so
// the links keep sharing it.

#include <stdexcept>
#include <string>
#include <string_view>

namespace mirabo {

// A failed file operation. what() is the path and the system's reason
// (e.g. "/data/TVLog.dat: No space left on device"), in UTF-8.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AtomicFileWriter {
 public:
  // `path` is the final file's name for the operating system (UTF-8). The
  // temporary file is created at once; throws FileError if it cannot be.
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();  // discards the temporary file unless committed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Buffered; throws FileError when the disk refuses the data.
  void write(std::string_view bytes);
  // Flushes, syncs and renames over the final file; throws FileError, and
  // then the final file is untouched.
  void commit();

  const std::string& path() const { return path_; }

 private:
  void flushBuffer();
  void copyIntoTarget();
  void discard() noexcept;
  [[noreturn]] void fail(const char* what, int err);

  std::string path_;
  std::string target_;  // path_ with its symbolic links followed
  std::string tempPath_;
  std::string buffer_;
  int fd_ = -1;
  bool committed_ = false;
  bool hardLinked_ = false;
};

// The whole file in one go; throws FileError.
void writeFileAtomic(const std::string& path, std::string_view contents);

// Removes the temporary files in `folder` ("NAME.tmpPID_N") whose process
// no longer runs: what a writer killed during a save left. Call it while
// holding the folder's lock.
void sweepTemporaryFiles(const std::string& folder);

// The process id in a temporary file's name, 0 when the name is not one.
long temporaryFileOwner(std::string_view name);

}  // namespace mirabo
