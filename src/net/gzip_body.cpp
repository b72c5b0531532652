/*
 * Detects and inflates gzip bodies: a fixed eight-byte header test, and a loop that inflates a
 * whole stream in 64 KiB steps under an output cap.
 */
#include "net/gzip_body.h"

#include <zlib.h>

#include <algorithm>

namespace mirabo::net {

bool hasBareGzipHeader(std::string_view body) {
  static constexpr std::string_view kHeader("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8);
  // A body shorter than eight bytes yields a shorter substring, which never compares equal.
  return body.substr(0, 8) == kHeader;
}

GunzipStatus gunzip(std::string_view compressed, std::size_t maxBytes, std::string& out) {
  z_stream z{};
  // 16 + MAX_WBITS makes zlib expect a gzip wrapper rather than a zlib one.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return GunzipStatus::Corrupt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  out.clear();
  char buffer[64 * 1024];
  int rc = Z_OK;
  GunzipStatus status = GunzipStatus::Ok;
  // The loop ends at the first Z_STREAM_END, so bytes after the first gzip member are not
  // inflated.
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      status = GunzipStatus::Corrupt;
      break;
    }
    const std::size_t produced = sizeof buffer - z.avail_out;
    // This is checked before appending, so out never passes maxBytes. With maxBytes 100000, two
    // full chunks make 131072 and the call returns TooLarge.
    if (out.size() + produced > maxBytes) {
      status = GunzipStatus::TooLarge;
      break;
    }
    out.append(buffer, produced);
    // No output, no input left and no stream end means the stream stopped before its trailer.
    if (produced == 0 && z.avail_in == 0 && rc != Z_STREAM_END) {
      status = GunzipStatus::Corrupt;  // truncated stream
      break;
    }
  }
  inflateEnd(&z);
  // Any failure leaves out empty rather than partly filled.
  if (status != GunzipStatus::Ok) out.clear();
  return status;
}

}  // namespace mirabo::net
