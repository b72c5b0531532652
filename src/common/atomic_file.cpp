#include "common/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mirabo {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string errorText(const std::string& path, const char* what, int err) {
  std::string text = path + ": ";
  if (what && *what) text += std::string(what) + ": ";
  return text + std::strerror(err);
}

// Creates a fresh temporary file beside `path`; the name is unique within
// the process and O_EXCL keeps it from clobbering anyone else's file.
int createTemp(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes the rename itself durable; failure here does not undo the rename.
void syncFolder(const std::string& path) {
  const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
  fd_ = createTemp(path_, tempPath_);
  if (fd_ < 0) throw FileError(errorText(path_, "cannot create a temporary file", errno));
  buffer_.reserve(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) discard();
}

void AtomicFileWriter::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

void AtomicFileWriter::fail(const char* what, int err) {
  discard();
  throw FileError(errorText(path_, what, err));
}

void AtomicFileWriter::flushBuffer() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("", n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void AtomicFileWriter::write(std::string_view bytes) {
  if (fd_ < 0) throw FileError(errorText(path_, "", EBADF));
  if (buffer_.size() + bytes.size() > kBufferSize) {
    flushBuffer();
    if (bytes.size() > kBufferSize) {
      buffer_.assign(bytes);
      flushBuffer();
      return;
    }
  }
  buffer_.append(bytes);
}

void AtomicFileWriter::commit() {
  if (fd_ < 0) throw FileError(errorText(path_, "", EBADF));
  flushBuffer();
  if (::fsync(fd_) != 0) fail("", errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("", errno);
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) fail("", errno);
  tempPath_.clear();
  committed_ = true;
  syncFolder(path_);
}

void writeFileAtomic(const std::string& path, std::string_view contents) {
  AtomicFileWriter writer(path);
  writer.write(contents);
  writer.commit();
}

}  // namespace mirabo
