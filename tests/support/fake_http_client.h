#pragma once
// An HttpClient for machine tests: answers from a table of pages, records
// every request, and can be told to fail, time out or be cancelled.

#include <cstdint>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "script/runtime/builtins/http_client.h"

namespace mirabo::testing {

class FakeHttpClient final : public script::HttpClient {
 public:
  struct Request {
    std::string method;  // "GET", "POST", "HEAD", "DOWNLOAD"
    std::string address;
    std::string data;    // form data of a POST, file name of a DOWNLOAD
  };

  // Pages by exact (encoded) address; other addresses give "not found".
  std::map<std::string, std::string> pages;
  std::string headers = "HTTP/1.0 200 OK\r\nContent-Type: text/html";
  std::string cookieLines = "sid=1; path=/";
  int code = kCompleted;              // result code of every request
  bool fail = false;                  // requests fail (HttpFailure)
  std::exception_ptr otherFailure;    // requests throw this instead
  script::PageCharset charset = script::PageCharset::ShiftJis;
  std::vector<Request> requests;
  std::vector<std::string> statusLog;  // "panel:text" for every status text
  std::vector<std::string> browsed;
  int cancels = 0, resets = 0;

  std::string get(const std::string& address) override { return answer("GET", address, {}); }
  std::string post(const std::string& address, const std::string& formData) override {
    return answer("POST", address, formData);
  }
  std::string head(const std::string& address) override {
    answer("HEAD", address, {});
    return headers;
  }
  std::int64_t download(const std::string& address, const std::string& sjisFileName) override {
    const std::string body = answer("DOWNLOAD", address, sjisFileName);
    if (code != kCompleted || !pages.count(address)) return 0;
    std::ofstream(sjisPathToUtf8(sjisFileName), std::ios::binary) << body;
    return static_cast<std::int64_t>(body.size());
  }
  void cancel() override { ++cancels; }
  void reset() override { ++resets; }

  std::string requestUrl() const override { return url_; }
  std::string rawHeaders() const override { return headers; }
  std::string cookies() const override { return cookieLines; }
  int resultCode() const override { return code; }
  script::PageCharset lastPageCharset() const override { return charset; }

  void setStatus(const std::string& first, const std::string& second) override {
    statusLog.push_back("0:" + first);
    statusLog.push_back("1:" + second);
  }
  void setStatusUrl(const std::string& text) override { statusLog.push_back("2:" + text); }
  void setStatusInfo(const std::string& text) override { statusLog.push_back("3:" + text); }
  void browse(const std::string& text) override { browsed.push_back(text); }

 private:
  std::string answer(const std::string& method, const std::string& address,
                     const std::string& data) {
    requests.push_back({method, address, data});
    url_ = address;
    if (otherFailure) std::rethrow_exception(otherFailure);
    if (fail) throw script::HttpFailure("tiehttp error: Could not connect to server");
    if (code == kCancelled) return "[error 101: cancelled by user]";
    if (code == kTimedOut) return "[error 100: tiehttp timeout expired]";
    auto it = pages.find(address);
    return it == pages.end() ? "not found" : it->second;
  }

  std::string url_;
};

}  // namespace mirabo::testing
