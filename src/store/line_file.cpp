/*
 * Reads a file's lines through a buffer that is refilled chunk by chunk, and writes lists of lines
 * through an atomic writer. LineFileReader opens the descriptor in its constructor and closes it
 * in its destructor. next() looks for a LF after pos_, which marks the start of unread text; when
 * none is left it calls fill(), which drops the consumed text and appends one chunk from the
 * descriptor. eof_ stops further reads once read returns 0. loadLines and saveLines wrap the
 * reader and the writer for whole files.
 */
#include "store/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/atomic_file.h"

namespace mirabo {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

[[noreturn]] void throwError(const std::string& path, int err) {
  throw FileError(path + ": " + std::strerror(err));
}

}  // namespace

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

LineFileReader::LineFileReader(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throwError(path_, errno);
}

LineFileReader::~LineFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineFileReader::fill() {
  if (eof_) return false;
  // Dropping the consumed text first keeps the buffer to the unfinished line plus the new chunk,
  // rather than everything read so far.
  buffer_.erase(0, pos_);
  pos_ = 0;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  ssize_t n;
  do {
    // A read interrupted by a signal is retried rather than reported as an error.
    n = ::read(fd_, buffer_.data() + old, kChunk);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int err = errno;
    buffer_.resize(old);
    throwError(path_, err);
  }
  buffer_.resize(old + static_cast<std::size_t>(n));
  if (n == 0) eof_ = true;
  return n > 0;
}

bool LineFileReader::next(std::string& line) {
  std::size_t searchFrom = pos_;
  for (;;) {
    const std::size_t lf = buffer_.find('\n', searchFrom);
    if (lf != std::string::npos) {
      std::size_t end = lf;
      // The end > pos_ test stops an empty line from looking at the last byte of the line before
      // it.
      if (end > pos_ && buffer_[end - 1] == '\r') --end;
      line.assign(buffer_, pos_, end - pos_);
      pos_ = lf + 1;
      return true;
    }
    const std::size_t scanned = buffer_.size() - pos_;
    if (!fill()) break;
    // fill() moved the unscanned rest to the front with pos_ at 0, so the search resumes past it
    // and only the new chunk is scanned.
    searchFrom = pos_ + scanned;
  }
  // An empty remainder means the file ended with a line break, so no extra empty line is returned.
  if (pos_ >= buffer_.size()) return false;
  std::size_t end = buffer_.size();
  if (buffer_[end - 1] == '\r') --end;
  line.assign(buffer_, pos_, end - pos_);
  pos_ = buffer_.size();
  return true;
}

std::vector<std::string> loadLines(const std::string& path) {
  LineFileReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.next(line)) lines.push_back(line);
  return lines;
}

void saveLines(const std::string& path, const std::vector<std::string>& lines) {
  AtomicFileWriter writer(path);
  for (const std::string& line : lines) {
    writer.write(line);
    writer.write("\r\n");
  }
  writer.commit();
}

}  // namespace mirabo
