// libFuzzer target: arbitrary patterns over arbitrary bytes must end and
// never read outside the text.

#include "pattern_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirabo::fuzz::checkPatternInput(data, size);
  return 0;
}
