#pragma once
// A transport that sends every request through another one (the internet)
// and keeps a copy of the exchange: what was asked, every header line, the
// body bytes the reader took and how the transfer ended.

#include <functional>
#include <memory>

#include "net/exchange.h"
#include "net/transport.h"

namespace mirabo::net {

class RecordingTransport final : public InternetTransport {
 public:
  using ExchangeDone = std::function<void(Exchange&&)>;

  // `done` receives each exchange when its request has ended (on the
  // performing thread, while the caller waits for it).
  RecordingTransport(std::shared_ptr<InternetTransport> inner, ExchangeDone done)
      : inner_(std::move(inner)), done_(std::move(done)) {}

  InternetResult perform(const InternetRequest& request, InternetResponseSink& sink) override;
  void abort() override { inner_->abort(); }
  void rearm() override { inner_->rearm(); }

 private:
  std::shared_ptr<InternetTransport> inner_;
  ExchangeDone done_;
};

// The Content-Type value of the last response in `headerLines`.
std::string lastContentType(const std::vector<std::string>& headerLines);

}  // namespace mirabo::net
