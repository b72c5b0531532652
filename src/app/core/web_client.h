#pragma once
// The script machine's view of the program's one HTTP component: requests,
// their results, the decided page encoding and the status texts for the
// web built-ins, and the reset and abort the script driver asks for. The
// component's failures reach the built-ins as script::HttpFailure.

#include <cstdint>

#include "net/http_error.h"
#include "net/tiehttp.h"
#include "script/script_system.h"

namespace mirabo::app {

class WebClient final : public script::HttpClient, public script::WebTransfer {
 public:
  explicit WebClient(net::TIEHTTP& http) : http_(http) {}

  std::string get(const std::string& address) override {
    Tally t(*this);
    return translated([&] { return http_.Get(address); });
  }
  std::string post(const std::string& address, const std::string& formData) override {
    Tally t(*this);
    return translated([&] { return http_.Post(address, formData); });
  }
  std::string head(const std::string& address) override {
    Tally t(*this);
    return translated([&] { return http_.Head(address); });
  }
  std::int64_t download(const std::string& address, const std::string& sjisFileName) override;
  void cancel() override { http_.Cancel(); }
  void reset() override { http_.Reset(); }

  std::string requestUrl() const override { return http_.URL(); }
  std::string rawHeaders() const override { return http_.RawHeaders(); }
  std::string cookies() const override { return http_.Cookies(); }
  int resultCode() const override { return http_.ResultCode(); }
  script::PageCharset lastPageCharset() const override;

  void setStatus(const std::string& first, const std::string& second) override {
    http_.SetStatus(first, second);
  }
  void setStatusUrl(const std::string& text) override { http_.SetStatusUrl(text); }
  void setStatusInfo(const std::string& text) override { http_.SetStatusInfo(text); }
  void browse(const std::string& text) override { http_.Browse(text); }

  // Bytes received by every request so far (failed ones included).
  std::int64_t bytesReceived() const { return bytesReceived_; }

  // script::WebTransfer
  void resetTransfer() override { reset(); }
  void abortTransfer() override { cancel(); }

 private:
  // What `request` returns; the component's HttpError becomes the web
  // layer's own failure type.
  template <class Request>
  static std::invoke_result_t<const Request&> translated(const Request& request) {
    try {
      return request();
    } catch (const net::HttpError& e) {
      throw script::HttpFailure(e.what());
    }
  }

  // Adds the request's byte count when the request returns or throws.
  struct Tally {
    explicit Tally(WebClient& c) : client(c) {}
    ~Tally() { client.bytesReceived_ += client.http_.BytesRead(); }
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;
    WebClient& client;
  };

  net::TIEHTTP& http_;
  std::int64_t bytesReceived_ = 0;
};

}  // namespace mirabo::app
