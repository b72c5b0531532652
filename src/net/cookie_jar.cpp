/*
 * Wraps one libcurl share handle that shares only cookie data, with locking routed through the
 * object's own mutexes. The share's user data is this object, so the static lock callbacks find it
 * again; the object therefore cannot be copied. processJar returns one instance that is kept until
 * exit.
 */
#include "net/cookie_jar.h"

#include <curl/curl.h>

#include "net/curl_global.h"

namespace mirabo::net {

CookieJar::CookieJar() {
  ensureCurlGlobalInit();
  CURLSH* share = curl_share_init();
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
  curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
  curl_share_setopt(share, CURLSHOPT_USERDATA, this);
  share_ = share;
}

CookieJar::~CookieJar() { curl_share_cleanup(static_cast<CURLSH*>(share_)); }

std::shared_ptr<CookieJar> CookieJar::processJar() {
  static const std::shared_ptr<CookieJar> jar = std::make_shared<CookieJar>();
  return jar;
}

void CookieJar::lock(void*, int data, int, void* self) {
  auto* jar = static_cast<CookieJar*>(self);
  // The mutex is picked by the lock data id modulo 8. The access mode is ignored, so shared and
  // exclusive requests both take the mutex fully.
  jar->mutexes_[static_cast<unsigned>(data) % 8].lock();
}

void CookieJar::unlock(void*, int data, void* self) {
  auto* jar = static_cast<CookieJar*>(self);
  jar->mutexes_[static_cast<unsigned>(data) % 8].unlock();
}

}  // namespace mirabo::net
