#pragma once
// A transport that answers from recorded exchanges instead of the network.
// A request is matched by method, address and body to the first recorded
// exchange of the same kind not yet used; its header lines and body bytes
// are handed to the reader as the network would. A request without such an
// exchange is noted and fails as an unreachable server would.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "net/exchange.h"
#include "net/transport.h"

namespace mirabo::net {

// "GET address" or "POST address body" for messages.
std::string describeRequest(const std::string& method, const std::string& url,
                            const std::string& body);

class ReplayTransport final : public InternetTransport {
 public:
  explicit ReplayTransport(std::vector<Exchange> exchanges);

  InternetResult perform(const InternetRequest& request, InternetResponseSink& sink) override;
  void abort() override { aborted_ = true; }
  void rearm() override { aborted_ = false; }

  // Requests the recording had no (further) answer for, described.
  std::vector<std::string> unmatched() const;
  // Indexes of recorded exchanges that no request asked for.
  std::vector<std::size_t> unused() const;
  // Whether each recorded exchange was asked for, in recorded order.
  std::vector<bool> usedFlags() const;

 private:
  // The exchange that answers `request`, or -1; notes unmatched requests.
  long pick(const InternetRequest& request);
  InternetResult play(const Exchange& e, InternetResponseSink& sink);

  std::vector<Exchange> exchanges_;
  std::vector<bool> used_;
  std::vector<std::string> unmatched_;
  mutable std::mutex mutex_;
  std::atomic<bool> aborted_{false};
};

}  // namespace mirabo::net
