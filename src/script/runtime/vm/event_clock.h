#pragma once
// The clock that paces the host's events (microseconds, monotonic).

#include <cstdint>

namespace mirabo::script {

std::int64_t steadyMicros();

}  // namespace mirabo::script
