/*
 * Maps a mark number to its CP932 symbol, falling back to the empty first entry beyond 4.
 */
#include "store/data_info.h"

#include "common/jtext.h"

namespace mirabo {

const std::string& markSymbol(std::uint8_t mark) {
  static const std::string kSymbols[] = {"", sj("★"), sj("☆"), sj("■"), sj("◆")};
  return mark < std::size(kSymbols) ? kSymbols[mark] : kSymbols[0];
}

}  // namespace mirabo
