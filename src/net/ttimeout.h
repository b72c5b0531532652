#pragma once
// TTimeout: the worker thread of one request. It performs the transfer for
// its TIEHTTP, marks it finished and wakes the waiting thread. The
// destructor waits for the thread to end.

#include <thread>

namespace mirabo::net {

class TIEHTTP;

class TTimeout {
 public:
  explicit TTimeout(TIEHTTP& http) : http_(http) {}
  ~TTimeout();
  TTimeout(const TTimeout&) = delete;
  TTimeout& operator=(const TTimeout&) = delete;

  void start();

 private:
  void run();

  TIEHTTP& http_;
  std::thread thread_;
};

}  // namespace mirabo::net
