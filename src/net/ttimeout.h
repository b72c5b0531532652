#pragma once
// TTimeout: the worker thread of a TIEHTTP. It lives as long as its
// component and performs one request per start(): the transfer, then the
// finished mark and the wake-up of the waiting thread. Keeping the thread
// between requests spares a thread start per page. The destructor ends the
// thread after the request in hand.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace mirabo::net {

class TIEHTTP;

class TTimeout {
 public:
  explicit TTimeout(TIEHTTP& http);
  ~TTimeout();
  TTimeout(const TTimeout&) = delete;
  TTimeout& operator=(const TTimeout&) = delete;

  // Hands the component's prepared request to the thread.
  void start();

 private:
  void loop();
  void run();

  TIEHTTP& http_;
  std::mutex mutex_;
  std::condition_variable posted_;
  bool requestPosted_ = false;  // guarded by mutex_
  bool quit_ = false;           // guarded by mutex_
  std::thread thread_;          // last: starts once the rest exists
};

}  // namespace mirabo::net
