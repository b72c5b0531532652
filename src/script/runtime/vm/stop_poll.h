#pragma once
// How a built-in that may run long (sorting, replacing, clipping or
// converting a large text) notices Stop and the time limit: its inner
// loops count their work on a StopPoll, which every few thousand units asks
// the machine to let the host's events run (at most every event period, so
// a pass costs a clock read). Once the run has been stopped, the built-in
// is abandoned by the RunStopped exception, which the machine's loop takes
// as the end of the run; nothing it half made is kept.

#include <cstdint>

namespace mirabo::script {

class TMachine;

// Thrown out of a built-in when the run was stopped meanwhile. Not a
// std::exception: no error handler mistakes it for a failure.
struct RunStopped {};

class StopPoll {
 public:
  // Without a machine nothing is ever polled (tools and tests).
  explicit StopPoll(TMachine* machine = nullptr) : machine_(machine) {}

  // `work` units done (bytes scanned, comparisons made).
  void tick(std::uint32_t work = 1) {
    budget_ -= work;
    if (budget_ <= 0) poll();
  }

 private:
  void poll();

  static constexpr std::int64_t kBudget = 16 * 1024;
  TMachine* machine_;
  std::int64_t budget_ = kBudget;
};

}  // namespace mirabo::script
