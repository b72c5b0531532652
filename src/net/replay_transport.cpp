#include "net/replay_transport.h"

#include "net/wininet_errors.h"

namespace mirabo::net {
namespace {

// Bodies reach the reader in pieces of this size, as from a connection.
constexpr std::size_t kChunk = 16 * 1024;

bool sameRequest(const Exchange& e, const InternetRequest& r) {
  return e.method == r.verb && e.url == r.url && e.body == r.body;
}

}  // namespace

std::string describeRequest(const std::string& method, const std::string& url,
                            const std::string& body) {
  std::string text = method + " " + url;
  if (!body.empty()) text += " " + body;
  return text;
}

ReplayTransport::ReplayTransport(std::vector<Exchange> exchanges)
    : exchanges_(std::move(exchanges)), used_(exchanges_.size(), false) {}

long ReplayTransport::pick(const InternetRequest& request) {
  std::lock_guard lock(mutex_);
  long again = -1;
  for (std::size_t i = 0; i < exchanges_.size(); ++i) {
    if (!sameRequest(exchanges_[i], request)) continue;
    if (!used_[i]) {
      used_[i] = true;
      return static_cast<long>(i);
    }
    again = static_cast<long>(i);
  }
  // Asked more often than recorded: the last answer serves again, so the
  // run goes on as it would have, but the request is still reported.
  unmatched_.push_back(describeRequest(request.verb, request.url, request.body));
  return again;
}

InternetResult ReplayTransport::perform(const InternetRequest& request,
                                        InternetResponseSink& sink) {
  const long i = pick(request);
  if (i < 0) return InternetResult{kInternetCannotConnect, {}, 0, false};
  return play(exchanges_[static_cast<std::size_t>(i)], sink);
}

InternetResult ReplayTransport::play(const Exchange& e, InternetResponseSink& sink) {
  InternetResult result{e.error, e.errorText, e.status, e.stopped};
  for (const std::string& line : e.headerLines) sink.onHeaderLine(line);
  for (std::size_t at = 0; at < e.answer.size(); at += kChunk) {
    if (aborted_) return InternetResult{kInternetOperationCanceled, {}, 0, false};
    if (!sink.onData(std::string_view(e.answer).substr(at, kChunk))) {
      // The reader stops (a HEAD, a cancel): the transfer ends without error.
      result.stoppedBySink = true;
      result.error = 0;
      result.errorText.clear();
      return result;
    }
  }
  if (e.stopped && e.answer.empty()) {
    // The recorded reader stopped at the first byte (a HEAD); give it one
    // so this reader stops the same way.
    sink.onData(std::string_view());
  }
  return result;
}

std::vector<std::string> ReplayTransport::unmatched() const {
  std::lock_guard lock(mutex_);
  return unmatched_;
}

std::vector<std::size_t> ReplayTransport::unused() const {
  std::lock_guard lock(mutex_);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < used_.size(); ++i)
    if (!used_[i]) out.push_back(i);
  return out;
}

std::vector<bool> ReplayTransport::usedFlags() const {
  std::lock_guard lock(mutex_);
  return used_;
}

}  // namespace mirabo::net
