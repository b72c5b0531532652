// libFuzzer target: see run_fuzz_body.h. Seeds in fuzz/corpus/fuzz_run/.
#include "run_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirabo::fuzzing::fuzzRun(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
