#pragma once
// Our thin internet layer over libcurl: one session performs one request
// at a time (connect, send, receive headers and body in chunks, close), can
// be aborted from another thread, and reports failures as the internet
// library's error codes (see wininet_errors.h).

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace mirabo::net {

class InternetShare;

struct InternetRequest {
  std::string url;         // as handed to the library (see assembleUrl)
  std::string verb;        // "GET" or "POST"
  std::string body;        // POST body
  std::string headerText;  // extra header lines joined with CR LF
  std::string userAgent;
  // Certificate name and date problems are ignored (secure port 443).
  bool relaxCertificateChecks = false;
};

// Receives the response on the performing thread.
class InternetResponseSink {
 public:
  virtual ~InternetResponseSink() = default;
  // One header line without its line end; a status line ("HTTP/...")
  // starts a new response (after a redirect), an empty line ends a block.
  virtual void onHeaderLine(std::string_view line) = 0;
  // A chunk of the body; false stops the transfer (see stoppedBySink).
  virtual bool onData(std::string_view chunk) = 0;
};

struct InternetResult {
  int error = 0;           // internet library error code, 0 if none
  std::string errorText;   // our own text for failures without a code
  long status = 0;         // final HTTP status (0 for file:// and failures)
  bool stoppedBySink = false;
};

class InternetSession {
 public:
  explicit InternetSession(std::shared_ptr<InternetShare> cookies);
  ~InternetSession();
  InternetSession(const InternetSession&) = delete;
  InternetSession& operator=(const InternetSession&) = delete;

  // Blocks until the request ends. Redirects (at most 10, to http and
  // https only) are followed, compressed bodies are decoded, the proxy
  // settings of the environment apply.
  InternetResult perform(const InternetRequest& request, InternetResponseSink& sink);

  // Thread-safe: makes a running perform() give up at once with 12017.
  void abort();
  // Clears an earlier abort before the next perform(); call it while no
  // perform() runs.
  void rearm() { aborted_ = false; }

 private:
  std::shared_ptr<InternetShare> cookies_;
  void* multi_;
  std::atomic<bool> aborted_{false};
};

}  // namespace mirabo::net
