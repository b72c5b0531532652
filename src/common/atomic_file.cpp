#include "common/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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
    const int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The file a name finally stands for: symbolic links are followed (a
// relative link from the link's folder), so the new contents replace the
// link's target and the link stays a link. A name that is not a link, or a
// chain too long to be real, stays as it is.
std::string resolveLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : folderOf(path) + "/" + target;
  }
  return path;
}

// Writes all of `bytes` to `fd`; false with errno on failure.
bool writeAll(int fd, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the file open as `from` (from its start) over the contents of
// the file `to`; false with errno on failure.
bool copyTempTo(int from, const std::string& to) {
  const int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) return false;
  bool ok = ::lseek(from, 0, SEEK_SET) == 0;
  std::string block(kBufferSize, '\0');
  off_t size = 0;
  while (ok) {
    const ssize_t n = ::read(from, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = writeAll(out, block.data(), static_cast<std::size_t>(n));
    size += n;
  }
  ok = ok && ::ftruncate(out, size) == 0 && ::fsync(out) == 0;
  const int err = errno;
  ::close(out);
  errno = err;
  return ok;
}

// Makes the rename itself durable; failure here does not undo the rename.
void syncFolder(const std::string& path) {
  const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path)
    : path_(std::move(path)), target_(resolveLinks(path_)) {
  fd_ = createTemp(target_, tempPath_);
  if (fd_ < 0) throw FileError(errorText(path_, "cannot create a temporary file", errno));
  // The new file keeps the old one's permissions (and owner, where we may).
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::fchmod(fd_, st.st_mode & 07777);
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
      // Only the owner's own files are ours to save; another owner's stays as umask gave it.
    }
    hardLinked_ = st.st_nlink > 1;
  }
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
  if (!writeAll(fd_, buffer_.data(), buffer_.size())) fail("", errno);
  buffer_.clear();
}

void AtomicFileWriter::write(std::string_view bytes) {
  if (fd_ < 0) throw FileError(errorText(path_, "", EBADF));
  if (buffer_.size() + bytes.size() > kBufferSize) {
    flushBuffer();
    if (bytes.size() > kBufferSize) {  // a large block goes out as it is
      if (!writeAll(fd_, bytes.data(), bytes.size())) fail("", errno);
      return;
    }
  }
  buffer_.append(bytes);
}

void AtomicFileWriter::commit() {
  if (fd_ < 0) throw FileError(errorText(path_, "", EBADF));
  flushBuffer();
  if (::fsync(fd_) != 0) fail("", errno);
  if (hardLinked_) {
    copyIntoTarget();
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("", errno);
  if (::rename(tempPath_.c_str(), target_.c_str()) != 0) fail("", errno);
  tempPath_.clear();
  committed_ = true;
  syncFolder(target_);
}

// A file with other hard links keeps its inode, so every name sees the new
// contents: they are complete and on disk in the temporary file first (a
// full disk fails there, with the old file whole), then copied over the
// old contents in place. Should the copy fail part-way, the complete
// temporary file is renamed over the name after all: the links part, but
// nothing is lost.
void AtomicFileWriter::copyIntoTarget() {
  if (!copyTempTo(fd_, target_)) {
    const int err = errno;
    const int fd = fd_;
    fd_ = -1;
    ::close(fd);
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) fail("", err);
    tempPath_.clear();
    committed_ = true;
    syncFolder(target_);
    return;
  }
  committed_ = true;
  discard();
}

void sweepTemporaryFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const long pid = temporaryFileOwner(e->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

long temporaryFileOwner(std::string_view name) {
  const std::size_t mark = name.rfind(".tmp");
  if (mark == std::string_view::npos || mark == 0) return 0;
  const std::string_view rest = name.substr(mark + 4);
  const std::size_t sep = rest.find('_');
  if (sep == 0 || sep == std::string_view::npos || sep + 1 == rest.size()) return 0;
  long pid = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (i == sep) continue;
    if (c < '0' || c > '9') return 0;
    if (i < sep) {
      if (pid > 100'000'000) return 0;
      pid = pid * 10 + (c - '0');
    }
  }
  return pid;
}

void writeFileAtomic(const std::string& path, std::string_view contents) {
  AtomicFileWriter writer(path);
  writer.write(contents);
  writer.commit();
}

}  // namespace mirabo
