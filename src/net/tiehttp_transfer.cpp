// The worker side of a request: performing it and collecting the response.

#include <exception>

#include "common/sjis.h"
#include "net/internet.h"
#include "net/tiehttp.h"

namespace mirabo::net {

namespace {
constexpr auto kProgressInterval = std::chrono::milliseconds(25);
}  // namespace

class TIEHTTP::ResponseCollector final : public InternetResponseSink {
 public:
  explicit ResponseCollector(TIEHTTP& http) : http_(http), t_(http.transfer_) {}

  void onHeaderLine(std::string_view line) override {
    http_.touchDeadline();
    if (line.substr(0, 5) == "HTTP/") startResponse();
    t_.rawHeaders.append(line).append("\r\n");
    if (line.empty()) {
      t_.headersComplete = true;
      return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string name = asciiLower(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value[0] == ' ' || value[0] == '\t')) value.remove_prefix(1);
    if (name == "set-cookie") t_.cookies.append(value).append("\r\n");
    else if (name == "content-type") t_.contentType = value;
    else if (name == "content-length") http_.contentLength_ = parseLength(value);
  }

  bool onData(std::string_view chunk) override {
    t_.headersComplete = true;  // file:// bodies come without headers
    if (http_.timedOut_) {
      t_.body.clear();
      return false;
    }
    if (t_.headOnly) return false;
    if (t_.body.size() + chunk.size() > t_.maxBodyBytes) {
      t_.tooLarge = true;
      t_.body.clear();
      return false;
    }
    reserveForContentLength();
    t_.body.append(chunk);
    http_.bytesRead_ += static_cast<std::int64_t>(chunk.size());
    http_.touchDeadline();
    if (http_.cancelled_) return false;
    if (t_.notifyPackets && progressDue()) http_.signalWaiter(true);
    return true;
  }

 private:
  // Progress is shown for the first chunk and then at most every
  // kProgressInterval: waking the calling thread for every chunk of a fast
  // local transfer costs more than the transfer itself.
  bool progressDue() {
    const auto now = std::chrono::steady_clock::now();
    if (now - t_.lastPacketSignal < kProgressInterval) return false;
    t_.lastPacketSignal = now;
    return true;
  }

  // One allocation for a body of announced length (bounded by the cap).
  void reserveForContentLength() {
    const std::int64_t announced = http_.contentLength_;
    if (!t_.body.empty() || announced <= 0) return;
    if (static_cast<std::uint64_t>(announced) > t_.maxBodyBytes) return;
    t_.body.reserve(static_cast<std::size_t>(announced));
  }

  // A new response after a redirect: only the last one's headers count.
  void startResponse() {
    t_.rawHeaders.clear();
    t_.cookies.clear();
    t_.contentType.clear();
    t_.headersComplete = false;
    http_.contentLength_ = 0;
  }

  static std::int64_t parseLength(std::string_view v) {
    std::int64_t n = 0;
    for (char c : v) {
      if (c < '0' || c > '9') break;
      if (n > (INT64_MAX - 9) / 10) return 0;
      n = n * 10 + (c - '0');
    }
    return n;
  }

  TIEHTTP& http_;
  Transfer& t_;
};

void TIEHTTP::performRequest() {
  try {
    ResponseCollector collector(*this);
    InternetResult r = transport_->perform(transfer_.request, collector);
    transfer_.error = r.error;
    transfer_.status = r.status;
    if (!r.errorText.empty()) transfer_.errorText = r.errorText;
  } catch (const std::exception& e) {
    transfer_.errorText = e.what();
  }
}

}  // namespace mirabo::net
