/*
 * Holds WebClient's out-of-line members: download converts the Shift JIS file name to UTF-8 before
 * the component sees it.
 */
#include "app/core/web_client.h"

#include "common/encoding.h"

namespace mirabo::app {

std::int64_t WebClient::download(const std::string& address, const std::string& sjisFileName) {
  // Tally adds the component's byte count even when Download throws.
  Tally t(*this);
  return translated([&] { return http_.Download(address, sjisPathToUtf8(sjisFileName)); });
}

script::PageCharset WebClient::lastPageCharset() const {
  switch (http_.LastPageEncoding()) {
    case net::PageEncoding::EucJp: return script::PageCharset::EucJp;
    case net::PageEncoding::Jis: return script::PageCharset::Jis;
    case net::PageEncoding::Utf8: return script::PageCharset::Utf8;
    // ShiftJis shares the fallback after the switch with any value outside the enumerators.
    case net::PageEncoding::ShiftJis: break;
  }
  return script::PageCharset::ShiftJis;
}

}  // namespace mirabo::app
