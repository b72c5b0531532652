/*
 * Runs one http, https or file transfer at a time on a libcurl multi handle owned by the session.
 * perform builds a header list and an easy handle. configure points the header and body callbacks
 * at a Transfer on perform's stack, which forwards lines and chunks to the caller's sink. The loop
 * drives the multi handle until the transfer ends or abort sets the flag. The final CURLcode, the
 * last status line and certificate results are then mapped to the internet library's error codes.
 */
#include "net/internet.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cerrno>

#include "net/internet_share.h"
#include "net/curl_global.h"
#include "net/wininet_errors.h"

namespace mirabo::net {
namespace {

constexpr long kMaxRedirects = 10;
// This is the longest wait in curl_multi_poll. abort wakes the poll early, and the aborted flag is
// rechecked after every wait.
constexpr int kPollMs = 1000;

// State shared by both callbacks through the HEADERDATA and WRITEDATA pointers; it lives until
// perform returns.
struct Transfer {
  InternetResponseSink* sink;
  bool stoppedBySink = false;
  bool sawRedirectStatus = false;
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Every response's status line resets the flag: "HTTP/1.1 302 Found" sets it, and a later
  // "HTTP/1.1 200 OK" clears it.
  if (line.substr(0, 5) == "HTTP/") {
    const std::size_t sp = line.find(' ');
    t->sawRedirectStatus = sp != std::string_view::npos && line.substr(sp + 1, 1) == "3";
  }
  t->sink->onHeaderLine(line);
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // A false answer from the sink returns 0, which libcurl turns into CURLE_WRITE_ERROR. resultOf
  // treats that as a normal end because stoppedBySink is set.
  if (t->sink->onData(std::string_view(data, size * count))) return size * count;
  t->stoppedBySink = true;
  return 0;
}

// Certificates whose only fault is their validity period pass.
CURLcode ignoreCertificateDates(CURL*, void* sslContext, void*) {
  // With the OpenSSL backend, libcurl passes the SSL_CTX here. Only time checks are switched off;
  // chain verification still runs.
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(static_cast<SSL_CTX*>(sslContext));
  X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_NO_CHECK_TIME);
  return CURLE_OK;
}

void configure(CURL* easy, const InternetRequest& request, curl_slist* headers, Transfer& t,
               void* share) {
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // The first address may use http, https or file, while redirects may only use http or https.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // HTTP/1.1 keeps connections open between the fetches of a round.
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
  // An empty string makes libcurl offer every encoding it supports and decode the body before
  // onBody sees it.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SHARE, share);
  // An empty file name turns on the cookie engine without reading a file. The share handle then
  // carries cookies between transfers.
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
  if (request.verb == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl keeps only this pointer, so request.body must outlive the transfer; it does, because
    // perform blocks.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  if (request.relaxCertificateChecks) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &ignoreCertificateDates);
  }
}

// Builds the header list from CR LF joined lines: "A: 1\r\nB: 2" gives "Expect:", "A: 1" and "B:
// 2". Empty lines are skipped, a final line without CR LF is kept, and the caller frees the list.
curl_slist* headerList(std::string_view text) {
  curl_slist* list = nullptr;
  // libcurl would add "Expect: 100-continue" to larger POSTs; HTTP/1.0
  // servers do not know it.
  list = curl_slist_append(list, "Expect:");
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    const std::string line(text.substr(0, end));
    if (!line.empty()) list = curl_slist_append(list, line.c_str());
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return list;
}

// An expired or not-yet-valid certificate gets the date code. A chain that verified, or a host
// name mismatch, means the name was at issue. Anything else is reported as an unknown issuer.
int certificateError(CURL* easy) {
  long verify = 0;
  curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
  if (verify == X509_V_ERR_CERT_HAS_EXPIRED || verify == X509_V_ERR_CERT_NOT_YET_VALID)
    return kInternetCertDateInvalid;
  if (verify == X509_V_OK || verify == X509_V_ERR_HOSTNAME_MISMATCH) return kInternetCertCnInvalid;
  return kInternetInvalidCa;
}

bool connected(CURL* easy) {
  char* ip = nullptr;
  // A non-empty primary IP means a connection was made.
  return curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip;
}

// The internet library's code for a failed transfer.
int errorCodeFor(CURLcode code, CURL* easy, const Transfer& t) {
  long osErrno = 0;
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      // Also what a server answering without a status line gets.
      if (t.sawRedirectStatus) return kInternetRedirectFailed;
      return connected(easy) ? kInternetInvalidServerResponse : kInternetUnrecognizedScheme;
    case CURLE_URL_MALFORMAT: return kInternetInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kInternetNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kInternetCannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return kInternetTimeout;
    case CURLE_TOO_MANY_REDIRECTS: return kInternetRedirectFailed;
    case CURLE_ABORTED_BY_CALLBACK: return kInternetOperationCanceled;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      // The OS error number tells a reset connection apart from other send or receive failures.
      return osErrno == ECONNRESET ? kInternetConnectionReset : kInternetConnectionAborted;
    case CURLE_PARTIAL_FILE: return kInternetConnectionAborted;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return kInternetInvalidServerResponse;
    case CURLE_PEER_FAILED_VERIFICATION: return certificateError(easy);
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return kInternetInvalidCa;
    case CURLE_SSL_CERTPROBLEM: return kInternetClientAuthCertNeeded;
    case CURLE_SSL_CONNECT_ERROR: return kInternetCannotConnect;
    default: return kInternetInternalError;
  }
}

InternetResult resultOf(CURLcode code, CURL* easy, const Transfer& t, const InternetRequest& r) {
  InternetResult result;
  // The status is read even for failed transfers, so a response that arrived before the failure
  // keeps its code.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
  result.stoppedBySink = t.stoppedBySink;
  // A write error counts as success only when the sink asked to stop.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && t.stoppedBySink)) return result;
  if (code == CURLE_FILE_COULDNT_READ_FILE) {
    result.errorText = "Could not read file " + r.url;
    return result;
  }
  result.error = errorCodeFor(code, easy, t);
  return result;
}

}  // namespace

InternetSession::InternetSession(std::shared_ptr<InternetShare> cookies) : cookies_(std::move(cookies)) {
  ensureCurlGlobalInit();
  multi_ = curl_multi_init();
}

InternetSession::~InternetSession() { curl_multi_cleanup(static_cast<CURLM*>(multi_)); }

void InternetSession::abort() {
  aborted_ = true;
  // The wakeup breaks a running curl_multi_poll at once instead of waiting up to kPollMs.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

InternetResult InternetSession::perform(const InternetRequest& request, InternetResponseSink& sink) {
  auto* multi = static_cast<CURLM*>(multi_);
  CURL* easy = curl_easy_init();
  if (!easy) return InternetResult{kInternetInternalError, {}, 0, false};
  Transfer t{&sink};
  curl_slist* headers = headerList(request.headerText);
  configure(easy, request, headers, t, cookies_ ? cookies_->shareHandle() : nullptr);
  curl_multi_add_handle(multi, easy);

  CURLcode code = CURLE_OK;
  int running = 1;
  while (running > 0 && !aborted_) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    if (running > 0) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
  int queued = 0;
  // Only this easy handle's DONE message sets code. After an early stop, code stays CURLE_OK and
  // the abort check below replaces the result.
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) code = msg->data.result;

  InternetResult result = aborted_ ? InternetResult{kInternetOperationCanceled, {}, 0, false}
                                   : resultOf(code, easy, t, request);
  // The easy handle leaves the multi handle before it is freed, and the header list is freed only
  // after the easy handle is gone.
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  return result;
}

}  // namespace mirabo::net
