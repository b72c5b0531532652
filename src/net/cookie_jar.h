#pragma once
// One in-memory cookie store: cookies set by a response are sent back on
// later requests to the same site. Every TIEHTTP of the process shares the
// process jar unless it is given one of its own (tests do).

#include <memory>
#include <mutex>

namespace mirabo::net {

class CookieJar {
 public:
  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  static std::shared_ptr<CookieJar> processJar();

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
