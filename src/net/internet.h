#pragma once
// Our thin internet layer over libcurl: one session performs one request
// at a time (connect, send, receive headers and body in chunks, close), can
// be aborted from another thread, and reports failures as the internet
// library's error codes (see wininet_errors.h).

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "net/transport.h"

namespace mirabo::net {

class InternetShare;

class InternetSession final : public InternetTransport {
 public:
  explicit InternetSession(std::shared_ptr<InternetShare> cookies);
  ~InternetSession();
  InternetSession(const InternetSession&) = delete;
  InternetSession& operator=(const InternetSession&) = delete;

  // Blocks until the request ends. Redirects (at most 10, to http and
  // https only) are followed, compressed bodies are decoded, the proxy
  // settings of the environment apply.
  InternetResult perform(const InternetRequest& request, InternetResponseSink& sink) override;

  // Thread-safe: makes a running perform() give up at once with 12017.
  void abort() override;
  // Clears an earlier abort before the next perform(); call it while no
  // perform() runs.
  void rearm() override { aborted_ = false; }

 private:
  std::shared_ptr<InternetShare> cookies_;
  void* multi_;
  std::atomic<bool> aborted_{false};
};

}  // namespace mirabo::net
