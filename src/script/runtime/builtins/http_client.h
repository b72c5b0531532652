#pragma once
// What the web built-ins need from the program's HTTP component. The
// runtime does not link the network library; the application hands the
// machine an adapter over its one TIEHTTP, tests hand it a fake. All texts
// are CP932.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mirabo::script {

// The encoding a fetched page was decided to be in (declared or guessed),
// so that form values go back to the site in the page's own encoding.
enum class PageCharset { ShiftJis, EucJp, Jis, Utf8 };

// The one failure a request reports (the component's text): the web
// built-ins catch this and nothing else, so script errors and a lack of
// memory still end the run.
class HttpFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HttpClient {
 public:
  // Result codes of a request.
  static constexpr int kCompleted = 0;
  static constexpr int kTimedOut = 100;
  static constexpr int kCancelled = 101;

  virtual ~HttpClient() = default;

  // --- requests: each throws HttpFailure with the component's text when
  // the request fails; time-out and cancellation do not throw (they show
  // in resultCode() and in the returned text) ---
  // The page body, converted to CP932.
  virtual std::string get(const std::string& address) = 0;
  virtual std::string post(const std::string& address, const std::string& formData) = 0;
  // The response header text.
  virtual std::string head(const std::string& address) = 0;
  // Saves the body at `address` to the file `sjisFileName`; the bytes
  // saved, 0 when nothing was saved.
  virtual std::int64_t download(const std::string& address, const std::string& sjisFileName) = 0;
  // Stops the request in progress (result code 101).
  virtual void cancel() = 0;
  // Before a run: stops a request and forgets unsent parameters.
  virtual void reset() = 0;

  // --- results of the last request ---
  // The address the request went to, as the component normalised it.
  virtual std::string requestUrl() const = 0;
  virtual std::string rawHeaders() const = 0;
  // The value of every cookie-setting header, one per line.
  virtual std::string cookies() const = 0;
  virtual int resultCode() const = 0;
  virtual PageCharset lastPageCharset() const = 0;

  // --- the main window ---
  virtual void setStatus(const std::string& first, const std::string& second) = 0;  // panels 0, 1
  virtual void setStatusUrl(const std::string& text) = 0;                           // panel 2
  virtual void setStatusInfo(const std::string& text) = 0;                          // panel 3
  // Opens the text in the user's browser (a text without "://" as mailto:).
  virtual void browse(const std::string& text) = 0;
};

}  // namespace mirabo::script
