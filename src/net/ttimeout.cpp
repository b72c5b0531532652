#include "net/ttimeout.h"

#include "net/tiehttp.h"

namespace mirabo::net {

TTimeout::~TTimeout() {
  if (thread_.joinable()) thread_.join();
}

void TTimeout::start() { thread_ = std::thread(&TTimeout::run, this); }

void TTimeout::run() {
  http_.finished_ = false;
  try {
    http_.performRequest();
  } catch (...) {
    // A failure here has already been recorded as the request's error.
  }
  http_.finished_ = true;
  http_.signalWaiter(false);
}

}  // namespace mirabo::net
