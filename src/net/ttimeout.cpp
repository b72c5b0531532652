/*
 * Runs a TIEHTTP's requests on one long-lived thread: start() posts a flag under the mutex, and
 * loop() clears it and calls run(), which performs the request, marks it finished and wakes the
 * waiting thread.
 */
#include "net/ttimeout.h"

#include "net/tiehttp.h"

namespace mirabo::net {

TTimeout::TTimeout(TIEHTTP& http) : http_(http), thread_(&TTimeout::loop, this) {}

TTimeout::~TTimeout() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  posted_.notify_one();
  thread_.join();
}

void TTimeout::start() {
  {
    std::lock_guard lock(mutex_);
    requestPosted_ = true;
  }
  posted_.notify_one();
}

void TTimeout::loop() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return requestPosted_ || quit_; });
      // Quit wins only when no request is posted, so a start() just before destruction still runs
      // its request before the thread returns.
      if (!requestPosted_) return;
      requestPosted_ = false;
    }
    run();
  }
}

void TTimeout::run() {
  try {
    http_.performRequest();
  } catch (...) {
    // A failure here has already been recorded as the request's error.
  }
  http_.finished_ = true;
  http_.signalWaiter(false);
}

}  // namespace mirabo::net
