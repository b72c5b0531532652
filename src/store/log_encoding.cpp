/*
 * Tells UTF-8 from Shift-JIS by checking whether the high bytes at a file's head form well-formed
 * UTF-8 sequences. sniffLogFile reads the head and passes it to sniffLogEncoding, which walks it
 * one sequence at a time and answers ShiftJis at the first byte that cannot lead or continue one.
 */
#include "store/log_encoding.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mirabo {
namespace {

// Length of the UTF-8 sequence led by `b`, 0 when `b` cannot lead one.
std::size_t sequenceLength(unsigned char b) {
  // 0xC0 and 0xC1 are left out because they could only lead overlong two-byte forms, and no byte
  // above 0xF4 can lead a sequence.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

LogEncoding sniffLogEncoding(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") return LogEncoding::Utf8WithBom;
  bool multibyte = false;
  for (std::size_t i = 0; i < head.size();) {
    const auto b = static_cast<unsigned char>(head[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = sequenceLength(b);
    if (len == 0) return LogEncoding::ShiftJis;
    for (std::size_t k = 1; k < len; ++k) {
      // A sequence cut off by the end of the head counts only if a whole multi-byte sequence came
      // before it, so a head holding nothing but a cut sequence gives ShiftJis.
      if (i + k == head.size()) return multibyte ? LogEncoding::Utf8 : LogEncoding::ShiftJis;
      if (!isContinuation(static_cast<unsigned char>(head[i + k]))) return LogEncoding::ShiftJis;
    }
    multibyte = true;
    i += len;
  }
  return multibyte ? LogEncoding::Utf8 : LogEncoding::ShiftJis;
}

LogEncoding sniffLogFile(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LogEncoding::ShiftJis;
  std::string head(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, head.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    // A failed read or end of file stops early, and whatever was read so far is judged.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  return sniffLogEncoding(head);
}

const char* logEncodingName(LogEncoding e) {
  switch (e) {
    case LogEncoding::ShiftJis: return "Shift-JIS";
    case LogEncoding::Utf8: return "UTF-8";
    case LogEncoding::Utf8WithBom: return "UTF-8 with a byte-order mark";
  }
  return "";
}

}  // namespace mirabo
