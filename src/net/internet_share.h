#pragma once
// What the requests of the process share: one in-memory cookie store
// (cookies set by a response are sent back on later requests to the same
// site), the host name answers and the open connections, so a round of
// fetches from one site does not connect anew for every page. Every
// TIEHTTP uses the process share unless it is given one of its own (tests
// do).

#include <memory>
#include <mutex>

namespace mirabo::net {

class InternetShare {
 public:
  InternetShare();
  ~InternetShare();
  InternetShare(const InternetShare&) = delete;
  InternetShare& operator=(const InternetShare&) = delete;

  static std::shared_ptr<InternetShare> processShare();

  // The transfer library's share handle (CURLSH*), safe to use from any
  // thread.
  void* shareHandle() const { return share_; }

 private:
  static void lock(void* handle, int data, int access, void* self);
  static void unlock(void* handle, int data, void* self);

  void* share_;
  std::mutex mutexes_[8];
};

}  // namespace mirabo::net
