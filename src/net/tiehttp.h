#pragma once
// TIEHTTP: the program's one HTTP client. Each request runs on its worker
// thread (TTimeout) while the calling thread waits in short slices, shows
// progress, lets user events run (so Stop works) and enforces cancellation
// and the inactivity time-out. Results come back as CP932 text.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_ui.h"
#include "net/internet.h"
#include "net/multipart.h"
#include "net/page_convert.h"
#include "net/request_body.h"
#include "net/url.h"

namespace mirabo::net {

class InternetShare;
class TTimeout;

class TIEHTTP {
 public:
  // Result codes.
  static constexpr int kCompleted = 0;
  static constexpr int kTimedOut = 100;
  static constexpr int kCancelled = 101;
  // Bodies larger than this (after decompression) fail.
  static constexpr std::size_t kDefaultMaxBodyBytes = 64u * 1024 * 1024;

  explicit TIEHTTP(std::shared_ptr<InternetShare> cookies = nullptr);
  ~TIEHTTP();
  TIEHTTP(const TIEHTTP&) = delete;
  TIEHTTP& operator=(const TIEHTTP&) = delete;

  // --- Properties ------------------------------------------------------
  const std::string& URL() const { return url_; }
  // Normalises and splits the address (see url.h); a failed split leaves
  // ErrorText "TIE: Invalid URL. Error - <code> = ".
  void setURL(std::string_view url);
  const std::string& getStr() const { return getStr_; }
  void setGetStr(std::string_view text);    // raises while busy
  const std::string& postStr() const { return postStr_; }
  void setPostStr(std::string_view text);   // raises while busy
  bool MultipartPOST() const { return multipartPost_; }
  void setMultipartPOST(bool on);           // raises while busy
  int Timeout() const { return timeoutSeconds_.load(); }
  void setTimeout(int seconds) { timeoutSeconds_ = seconds; }  // <= 0: none
  // The longest a whole request may take, however steadily data arrives
  // (a body that dribbles a byte at a time never looks idle). It ends the
  // request as the inactivity time-out does. <= 0: no overall limit.
  static constexpr int kDefaultTotalSeconds = 30 * 60;
  int TotalTimeout() const { return totalSeconds_.load(); }
  void setTotalTimeout(int seconds) { totalSeconds_ = seconds; }
  bool BlockingMode() const { return blockingMode_.load(); }
  void setBlockingMode(bool on) { blockingMode_ = on; }
  std::size_t MaxBodyBytes() const { return maxBodyBytes_; }
  void setMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }

  // Where requests go: the internet unless a recorder or a replay is set
  // (nullptr goes back to the internet). Raises while busy.
  void setTransport(std::shared_ptr<InternetTransport> transport);
  // The cookie store requests over the internet share.
  const std::shared_ptr<InternetShare>& share() const { return share_; }

  // The user interface (status bar, event processing, shell).
  void setUi(HttpUi ui) { ui_ = std::move(ui); }
  // Called on the calling thread after received chunks; ShowProgress by
  // default. An empty function means no per-chunk wake-ups at all.
  std::function<void(TIEHTTP&)> OnPacketRead;

  // --- Requests --------------------------------------------------------
  std::string Get(std::string_view address);
  std::string Post(std::string_view address, std::string_view formData);
  std::string Head(std::string_view address);
  // GETs the address and, when the response is a 2xx (or a file), saves
  // the body to `fileName` (UTF-8 path) through a temporary file and a
  // rename. Returns the bytes saved, 0 when nothing was saved.
  std::int64_t Download(std::string_view address, const std::string& fileName);
  // URL := address, then performs the request with the current method.
  void Execute(std::string_view address);
  void Cancel();  // stops a running request (result code 101)
  // Cancels a running request; when idle forgets unsent parameters
  // (getStr, postStr, multipart variables).
  void Reset();
  void SetMethod(int method);  // 0 GET, 1 POST, 2 HEAD

  // --- Multipart posting -------------------------------------------------
  void AddMultipartVar(std::string_view name, std::u16string_view value);
  void AddMultipartFile(std::string_view name, const std::string& fileName);
  void AddMultipartStream(std::string_view name, std::string bytes);

  // --- Status texts ----------------------------------------------------
  void Browse(const std::string& text);
  void SetStatus(const std::string& first, const std::string& second);
  void SetStatusUrl(const std::string& text);
  void SetStatusInfo(const std::string& text);
  void ShowProgress();

  // --- Results of the last request ----------------------------------------
  // The body as text lines (ending at CR LF, LF or CR).
  std::vector<std::string> Lines() const;
  const std::string& Body() const { return body_; }
  const std::string& RawHeaders() const { return rawHeaders_; }
  std::string ResponseHeaders() const { return rawHeaders_; }
  const std::string& Cookies() const { return cookies_; }
  std::int64_t ContentLength() const { return contentLength_.load(); }
  std::int64_t BytesRead() const { return bytesRead_.load(); }
  int ResultCode() const { return resultCode_; }
  int WinInetError() const { return winInetError_; }
  const std::string& ErrorText() const { return errorText_; }
  long StatusCode() const { return statusCode_; }
  // The encoding the last page text was decided to be in.
  PageEncoding LastPageEncoding() const { return lastEncoding_; }
  bool Busy() const { return busy_.load(); }
  int Method() const { return static_cast<int>(method_); }
  const std::string& ContentType() const { return contentType_; }
  const std::string& UserAgent() const { return userAgent_; }
  const UrlParts& urlParts() const { return urlParts_; }

 private:
  friend class TTimeout;
  class ResponseCollector;

  // What the worker fills in; moved into the results when it has ended,
  // so nothing the calling thread reads is written concurrently.
  struct Transfer {
    InternetRequest request;
    bool notifyPackets = false;
    std::chrono::steady_clock::time_point lastPacketSignal{};
    bool headOnly = false;
    std::size_t maxBodyBytes = 0;
    std::string body, rawHeaders, cookies, contentType;
    bool headersComplete = false;
    bool tooLarge = false;
    int error = 0;
    std::string errorText;
    long status = 0;
  };

  void checkIdle() const;
  std::string runAndConvert(std::string_view address, HttpMethod method, bool headers);
  void prepareRequest();
  void waitForWorker();
  void waitOneSlice(bool& packet);
  void checkCancelAndTimeout();
  void takeTransferResults();
  void decodeBareGzip();
  void raiseFailure() const;
  std::string resultText(const std::string& text);
  void showCompleted();
  void performRequest();  // on the worker thread
  void signalWaiter(bool packet);
  void touchDeadline();
  bool pastDeadline() const;
  void processEvents();

  // Parameters (calling thread).
  std::string url_, getStr_, postStr_, contentType_;
  std::string userAgent_ = "Ie5.5 0/HTTP";
  UrlParts urlParts_;
  bool multipartPost_ = false;
  HttpMethod method_ = HttpMethod::Get;
  MultipartVars multipartVars_;
  std::atomic<int> timeoutSeconds_{90};
  std::atomic<int> totalSeconds_{kDefaultTotalSeconds};
  std::atomic<bool> blockingMode_{false};
  std::size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
  bool keepRawBody_ = false;
  HttpUi ui_;
  std::shared_ptr<InternetShare> share_;

  // Results of the last request (calling thread).
  std::string body_, rawHeaders_, cookies_, errorText_, responseContentType_;
  std::string overrideBody_;
  int resultCode_ = 0;
  int winInetError_ = 0;
  long statusCode_ = 0;
  PageEncoding lastEncoding_ = PageEncoding::ShiftJis;

  // Shared between the two threads while busy.
  Transfer transfer_;  // the worker's alone until it has finished
  std::atomic<bool> busy_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> timedOut_{false};
  std::atomic<bool> finished_{false};
  std::atomic<std::int64_t> contentLength_{0};
  std::atomic<std::int64_t> bytesRead_{0};
  std::atomic<std::int64_t> deadlineNs_{0};  // steady clock
  std::int64_t totalDeadlineNs_ = 0;         // steady clock; calling thread
  std::mutex mutex_;
  std::condition_variable wake_;
  bool signalled_ = false;      // guarded by mutex_
  bool packetPending_ = false;  // guarded by mutex_
  std::shared_ptr<InternetTransport> transport_;
  std::unique_ptr<TTimeout> worker_;  // last: its thread ends first
};

}  // namespace mirabo::net
