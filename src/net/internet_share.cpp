/*
 * Like a cookie-only share, but this one also shares the DNS cache and the connection pool, so
 * transfers that use the handle reuse resolved names and open connections. The lock callbacks find
 * the object through the user data set here. processShare returns one process-wide instance that
 * is kept until exit.
 */
#include "net/internet_share.h"

#include <curl/curl.h>

#include "net/curl_global.h"

namespace mirabo::net {

InternetShare::InternetShare() {
  ensureCurlGlobalInit();
  CURLSH* share = curl_share_init();
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &InternetShare::lock);
  curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &InternetShare::unlock);
  curl_share_setopt(share, CURLSHOPT_USERDATA, this);
  share_ = share;
}

InternetShare::~InternetShare() { curl_share_cleanup(static_cast<CURLSH*>(share_)); }

std::shared_ptr<InternetShare> InternetShare::processShare() {
  static const std::shared_ptr<InternetShare> share = std::make_shared<InternetShare>();
  return share;
}

void InternetShare::lock(void*, int data, int, void* self) {
  auto* share = static_cast<InternetShare*>(self);
  // The lock data ids for cookies, DNS and connections are distinct numbers below 8, so modulo 8
  // gives each its own mutex. The access mode is ignored.
  share->mutexes_[static_cast<unsigned>(data) % 8].lock();
}

void InternetShare::unlock(void*, int data, void* self) {
  auto* share = static_cast<InternetShare*>(self);
  share->mutexes_[static_cast<unsigned>(data) % 8].unlock();
}

}  // namespace mirabo::net
