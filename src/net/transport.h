#pragma once
// Where the HTTP component's requests go. The internet session is the
// usual one; a recorder that keeps every exchange and a replay that answers
// from a recording take its place when script runs are recorded and tested.

#include <string>
#include <string_view>

namespace mirabo::net {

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

class InternetTransport {
 public:
  virtual ~InternetTransport() = default;
  // Performs one request and blocks until it ends.
  virtual InternetResult perform(const InternetRequest& request, InternetResponseSink& sink) = 0;
  // Thread-safe: makes a running perform() give up at once with 12017.
  virtual void abort() = 0;
  // Clears an earlier abort before the next perform(); called while no
  // perform() runs.
  virtual void rearm() = 0;
};

}  // namespace mirabo::net
