#pragma once
// Safe replacement of a data file: the new contents go to a temporary file
// in the same folder, which is flushed to disk and then renamed over the old
// file. A crash, a full disk or any write error leaves the old file whole;
// the temporary file is removed again on failure.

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
  void discard() noexcept;
  [[noreturn]] void fail(const char* what, int err);

  std::string path_;
  std::string tempPath_;
  std::string buffer_;
  int fd_ = -1;
  bool committed_ = false;
};

// The whole file in one go; throws FileError.
void writeFileAtomic(const std::string& path, std::string_view contents);

}  // namespace mirabo
