#include "script/runtime/vm/event_clock.h"

#include <chrono>
#include <ctime>

namespace mirabo::script {

// The coarse monotonic clock (a few milliseconds' resolution, plenty for a
// 10 ms period) is read in a fraction of the fine one's time, and the loop
// reads it every thousand instructions or so.
std::int64_t steadyMicros() {
#if defined(CLOCK_MONOTONIC_COARSE)
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0) {
    return std::int64_t{ts.tv_sec} * 1'000'000 + ts.tv_nsec / 1'000;
  }
#endif
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace mirabo::script
