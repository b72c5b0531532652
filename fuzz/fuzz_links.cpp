// libFuzzer target: see clip_fuzz_bodies.h. Seeds in fuzz/corpus/fuzz_links/.
#include "clip_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirabo::fuzzing::fuzzLinks(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
