#include "net/tiehttp.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/atomic_file.h"
#include "net/internet_share.h"
#include "net/gzip_body.h"
#include "net/http_error.h"
#include "net/ttimeout.h"
#include "net/wininet_errors.h"

namespace mirabo::net {
namespace {

using Clock = std::chrono::steady_clock;

// The waiting thread wakes at least this often to let events run and to
// check cancellation and the time-out.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

constexpr const char* kCancelledBody = "[error 101: cancelled by user]";
constexpr const char* kTimedOutBody = "[error 100: tiehttp timeout expired]";

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Lines end at CR LF, LF or CR; each is handed to `line` without its end.
// The next LF is found once and kept while lone CRs end lines before it, so
// every byte is searched about twice whatever the line ends.
template <typename Visit>
void forEachLine(std::string_view text, Visit line) {
  const char* start = text.data();
  const char* const end = start + text.size();
  const char* lf = nullptr;  // the next LF at or after start, or end when none
  while (start < end) {
    if (lf == nullptr || lf < start) {
      lf = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
      if (lf == nullptr) lf = end;
    }
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', static_cast<std::size_t>(lf - start)));
    const char* stop = cr ? cr : lf;
    line(std::string_view(start, static_cast<std::size_t>(stop - start)));
    if (stop == end) return;
    start = (cr && cr + 1 < end && cr[1] == '\n') ? cr + 2 : stop + 1;
  }
}

// memchr finds the next LF many bytes at a time; a byte-by-byte count
// costs more than the rest of the page's hand-over.
std::size_t countLineFeeds(std::string_view text) {
  std::size_t n = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
    ++n;
    ++p;
  }
  return n;
}

std::string_view trimControls(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

}  // namespace

TIEHTTP::TIEHTTP(std::shared_ptr<InternetShare> cookies)
    : OnPacketRead([](TIEHTTP& self) { self.ShowProgress(); }),
      share_(cookies ? std::move(cookies) : InternetShare::processShare()) {}

TIEHTTP::~TIEHTTP() = default;

void TIEHTTP::checkIdle() const {
  if (busy_) throw HttpError("tie: Cannot change parameters while processing request");
}

void TIEHTTP::setURL(std::string_view url) {
  url_ = normalizeUrl(url);
  urlParts_ = UrlParts{};
  if (url_.empty()) return;
  if (const int error = crackUrl(url_, urlParts_))
    errorText_ = "TIE: Invalid URL. Error - " + std::to_string(error) + " = ";
}

void TIEHTTP::setTransport(std::shared_ptr<InternetTransport> transport) {
  checkIdle();
  transport_ = std::move(transport);
}

void TIEHTTP::setGetStr(std::string_view text) {
  checkIdle();
  getStr_ = text;
}

void TIEHTTP::setPostStr(std::string_view text) {
  checkIdle();
  postStr_ = text;
}

void TIEHTTP::setMultipartPOST(bool on) {
  checkIdle();
  multipartPost_ = on;
  if (on) SetMethod(1);
}

void TIEHTTP::SetMethod(int method) {
  if (busy_) throw HttpError("Cannot change parameters while processing request");
  switch (method) {
    case 0:
    case 2:
      contentType_.clear();
      break;
    case 1:
      contentType_ = multipartPost_ ? kMultipartContentType : kFormContentType;
      break;
    default:
      throw HttpError("Unsupported method. Allowed methods: GET/POST/HEAD");
  }
  method_ = static_cast<HttpMethod>(method);
}

void TIEHTTP::Cancel() {
  if (!busy_) return;
  cancelled_ = true;
  signalWaiter(false);
}

void TIEHTTP::Reset() {
  if (busy_) {
    Cancel();
    return;
  }
  getStr_.clear();
  postStr_.clear();
  multipartVars_.clear();
}

std::string TIEHTTP::Get(std::string_view address) {
  return runAndConvert(address, HttpMethod::Get, false);
}

std::string TIEHTTP::Post(std::string_view address, std::string_view formData) {
  SetStatusUrl(std::string(address));
  setPostStr(formData);
  SetMethod(1);
  Execute(address);
  showCompleted();
  return resultText(body_);
}

std::string TIEHTTP::Head(std::string_view address) {
  return runAndConvert(address, HttpMethod::Head, true);
}

std::string TIEHTTP::runAndConvert(std::string_view address, HttpMethod method, bool headers) {
  SetStatusUrl(std::string(address));
  SetMethod(static_cast<int>(method));
  Execute(address);
  showCompleted();
  return resultText(headers ? rawHeaders_ : body_);
}

std::int64_t TIEHTTP::Download(std::string_view address, const std::string& fileName) {
  SetStatusUrl(std::string(address));
  SetMethod(0);
  keepRawBody_ = true;
  try {
    Execute(address);
  } catch (...) {
    keepRawBody_ = false;
    throw;
  }
  keepRawBody_ = false;
  showCompleted();
  const bool isFile = urlParts_.scheme == "file";
  const bool success = statusCode_ >= 200 && statusCode_ < 300;
  if (resultCode_ != kCompleted || !(success || isFile)) return 0;
  try {
    writeFileAtomic(fileName, body_);
  } catch (const std::exception& e) {
    throw HttpError(std::string("tiehttp error: ") + e.what());
  }
  return static_cast<std::int64_t>(body_.size());
}

// The body or header text as a script sees it: lines joined with CR LF,
// trimmed, converted to CP932.
std::string TIEHTTP::resultText(const std::string& text) {
  // Room for a CR before every LF: a large page is not copied again as
  // the joined text grows.
  std::string joined;
  joined.reserve(text.size() + countLineFeeds(text) + 2);
  forEachLine(text, [&](std::string_view line) { joined.append(line).append("\r\n"); });
  const std::string_view trimmed = trimControls(joined);
  joined.erase(static_cast<std::size_t>(trimmed.data() + trimmed.size() - joined.data()));
  joined.erase(0, static_cast<std::size_t>(trimmed.data() - joined.data()));
  ConvertedPage page = convertPage(std::move(joined), responseContentType_);  // no third copy
  lastEncoding_ = page.encoding;
  return std::move(page.text);
}

void TIEHTTP::Execute(std::string_view address) {
  if (busy_) throw HttpError("tie: Cannot reuse TIE, while processing request");
  setURL(address);
  busy_ = true;
  resultCode_ = kCompleted;
  winInetError_ = 0;
  errorText_.clear();
  if (url_.empty()) {
    busy_ = false;
    throw HttpError("TIEHTTP: no url in execute method");
  }
  try {
    prepareRequest();
    if (transfer_.errorText.empty()) {
      if (!worker_) worker_ = std::make_unique<TTimeout>(*this);
      worker_->start();
      waitForWorker();  // returns once the worker is done with transfer_
    }
    takeTransferResults();
  } catch (...) {
    multipartVars_.clear();
    busy_ = false;
    throw;
  }
  multipartVars_.clear();
  busy_ = false;
  raiseFailure();
}

void TIEHTTP::prepareRequest() {
  body_.clear();
  overrideBody_.clear();
  cancelled_ = false;
  timedOut_ = false;
  finished_ = false;
  bytesRead_ = 0;
  contentLength_ = 0;
  {
    std::lock_guard lock(mutex_);
    signalled_ = false;
    packetPending_ = false;
  }
  touchDeadline();
  const int total = totalSeconds_.load();
  totalDeadlineNs_ = total > 0 ? nowNs() + std::int64_t{total} * 1'000'000'000 : 0;
  transfer_ = Transfer{};
  RequestParts parts =
      buildRequestParts(method_, urlParts_, getStr_, postStr_, contentType_, multipartVars_);
  transfer_.errorText = parts.errorText;
  transfer_.notifyPackets = static_cast<bool>(OnPacketRead);
  transfer_.headOnly = method_ == HttpMethod::Head;
  transfer_.maxBodyBytes = maxBodyBytes_;
  InternetRequest& r = transfer_.request;
  r.url = assembleUrl(urlParts_, parts.pathAndQuery);
  r.verb = method_ == HttpMethod::Post ? "POST" : "GET";
  r.body = std::move(parts.body);
  r.headerText = std::move(parts.headerText);
  r.userAgent = userAgent_;
  r.relaxCertificateChecks = urlParts_.port == 443;
  // One session for the component's life keeps libcurl's handles warm.
  if (!transport_) transport_ = std::make_shared<InternetSession>(share_);
  transport_->rearm();
}

void TIEHTTP::waitForWorker() {
  while (!finished_) {
    bool packet = false;
    waitOneSlice(packet);
    if (packet && OnPacketRead) OnPacketRead(*this);
    if (!blockingMode_) processEvents();
    checkCancelAndTimeout();
  }
}

void TIEHTTP::waitOneSlice(bool& packet) {
  std::unique_lock lock(mutex_);
  auto wakeAt = Clock::now() + kWaitSlice;
  if (timeoutSeconds_ > 0) {
    const Clock::time_point deadline{std::chrono::nanoseconds(deadlineNs_.load())};
    wakeAt = std::min(wakeAt, deadline + std::chrono::milliseconds(1));
  }
  if (totalDeadlineNs_ > 0) {
    const Clock::time_point deadline{std::chrono::nanoseconds(totalDeadlineNs_)};
    wakeAt = std::min(wakeAt, deadline + std::chrono::milliseconds(1));
  }
  wake_.wait_until(lock, wakeAt, [this] { return signalled_; });
  signalled_ = false;
  packet = packetPending_;
  packetPending_ = false;
}

// Both checks repeat on every pass, so their text stands as the final body
// even after the worker has ended.
void TIEHTTP::checkCancelAndTimeout() {
  if (cancelled_) {
    transport_->abort();
    overrideBody_ = kCancelledBody;
    resultCode_ = kCancelled;
  }
  if (pastDeadline()) {
    transport_->abort();
    timedOut_ = true;
    overrideBody_ = kTimedOutBody;
    resultCode_ = kTimedOut;
  }
}

void TIEHTTP::takeTransferResults() {
  Transfer& t = transfer_;
  rawHeaders_ = std::move(t.rawHeaders);
  cookies_ = std::move(t.cookies);
  responseContentType_ = std::move(t.contentType);
  statusCode_ = t.status;
  errorText_ = std::move(t.errorText);
  winInetError_ = t.error;
  const bool stopped = resultCode_ == kCancelled || resultCode_ == kTimedOut;
  // A transfer stopped after the response had begun ends quietly with the
  // bracketed text; stopped before, the library's failure stands.
  if (stopped && t.headersComplete) winInetError_ = 0;
  if (t.tooLarge)
    errorText_ = "response larger than " + std::to_string(maxBodyBytes_) + " bytes";
  body_ = stopped ? overrideBody_ : std::move(t.body);
  if (!keepRawBody_) decodeBareGzip();
}

std::vector<std::string> TIEHTTP::Lines() const {
  std::vector<std::string> lines;
  forEachLine(body_, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void TIEHTTP::decodeBareGzip() {
  if (!hasBareGzipHeader(body_)) return;
  std::string plain;
  switch (gunzip(body_, maxBodyBytes_, plain)) {
    case GunzipStatus::Ok:
      body_ = std::move(plain);
      break;
    case GunzipStatus::TooLarge:
      body_.clear();
      errorText_ = "response larger than " + std::to_string(maxBodyBytes_) + " bytes";
      break;
    case GunzipStatus::Corrupt:
      break;  // used as received
  }
}

void TIEHTTP::raiseFailure() const {
  if (winInetError_ > 0) throw HttpError(internetErrorMessage(winInetError_));
  if (!errorText_.empty()) throw HttpError("tiehttp error: " + errorText_);
}

void TIEHTTP::signalWaiter(bool packet) {
  {
    std::lock_guard lock(mutex_);
    // Chunks that arrive while the waiter has not yet woken for the last
    // one share its wake-up: progress shows the latest count anyway.
    if (packet && packetPending_) return;
    signalled_ = true;
    if (packet) packetPending_ = true;
  }
  wake_.notify_one();
}

// Idle too long, or busy too long in all.
bool TIEHTTP::pastDeadline() const {
  const std::int64_t now = nowNs();
  return (timeoutSeconds_ > 0 && now > deadlineNs_) || (totalDeadlineNs_ > 0 && now > totalDeadlineNs_);
}

void TIEHTTP::touchDeadline() {
  deadlineNs_ = nowNs() + std::int64_t{timeoutSeconds_.load()} * 1'000'000'000;
}

void TIEHTTP::processEvents() {
  if (ui_.processEvents) ui_.processEvents();
}

}  // namespace mirabo::net
