// Page text conversion never fails: any bytes, with or without a declared
// charset, give CP932 text without NUL bytes, and plain ASCII comes back
// unchanged. The first input byte picks the response's Content-Type.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/page_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::string_view kContentTypes[] = {
      "", "text/html; charset=UTF-8", "text/html; charset=EUC-JP", "text/html; charset=Shift_JIS"};
  if (size == 0) return 0;
  const std::string_view contentType = kContentTypes[data[0] % 4];
  const std::string_view page(reinterpret_cast<const char*>(data + 1), size - 1);
  const mirabo::net::ConvertedPage out = mirabo::net::convertPage(page, contentType);
  if (out.text.find('\0') != std::string::npos) std::abort();
  if (mirabo::net::decidePageEncoding(page, contentType) != out.encoding) std::abort();
  bool ascii = page.find('\x1B') == std::string_view::npos && page.find('\0') == std::string_view::npos;
  for (char c : page) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii && out.text != page) std::abort();
  return 0;
}
