// libFuzzer target: see store_fuzz_bodies.h. Seeds in fuzz/corpus/fuzz_load_log/.
#include "store_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirabo::fuzzing::fuzzLoadLog(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
