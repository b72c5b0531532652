// Status texts, the browser hand-off and multipart variables of TIEHTTP.

#include <fstream>
#include <iterator>

#include "common/encoding.h"
#include "common/jtext.h"
#include "net/http_error.h"
#include "net/tiehttp.h"

namespace mirabo::net {

// Does nothing without a panel setter or once the request is cancelled; otherwise it fills panels
// 0 and 1 and runs processEvents so user events keep running while a request waits.
void TIEHTTP::SetStatus(const std::string& first, const std::string& second) {
  if (!ui_.setStatusPanel || cancelled_) return;
  ui_.setStatusPanel(0, first);
  ui_.setStatusPanel(1, second);
  processEvents();
}

void TIEHTTP::SetStatusUrl(const std::string& text) {
  if (!ui_.setStatusPanel || cancelled_) return;
  ui_.setStatusPanel(2, text);
  processEvents();
}

// Unlike the other setters it ignores cancellation; it needs more than three panels, since panel 3
// exists only then.
void TIEHTTP::SetStatusInfo(const std::string& text) {
  if (!ui_.setStatusPanel || ui_.statusPanelCount <= 3) return;
  ui_.setStatusPanel(3, text);
  processEvents();
}

// After 2048 of 10000 bytes the second panel reads "2048 of 10000" plus the bytes suffix;
// ContentLength stays 0 when no length was announced.
void TIEHTTP::ShowProgress() {
  static const std::string receiving = sj("受信中...");
  static const std::string bytes = sj(" ﾊﾞｲﾄ");
  SetStatus(receiving, std::to_string(BytesRead()) + " of " + std::to_string(ContentLength()) + bytes);
}

void TIEHTTP::showCompleted() {
  static const std::string done = sj("完了...");
  static const std::string bytes = sj(" ﾊﾞｲﾄ");
  SetStatus(done, std::to_string(BytesRead()) + bytes);
}

// Text containing "://" is opened as an address; any other text is taken as a mail address and
// gets "mailto:" in front.
void TIEHTTP::Browse(const std::string& text) {
  if (text.empty() || !ui_.shellOpen) return;
  ui_.shellOpen(text.find("://") != std::string::npos ? text : "mailto:" + text);
}

// Outside multipart mode the variable is dropped and only ErrorText records it; nothing is thrown.
void TIEHTTP::AddMultipartVar(std::string_view name, std::u16string_view value) {
  if (!multipartPost_) {
    errorText_ = "tiehttp not in multipart mode";
    return;
  }
  multipartVars_.set(name, value);
}

// Throws HttpError when the file cannot be opened; otherwise the whole file is read into memory
// before encoding.
void TIEHTTP::AddMultipartFile(std::string_view name, const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw HttpError("tiehttp error: Could not read file " + fileName);
  AddMultipartStream(name, std::string(std::istreambuf_iterator<char>(in), {}));
}

// Base64 output is ASCII, so widening it char by char to UTF-16 loses nothing; it goes through
// AddMultipartVar and is likewise dropped outside multipart mode.
void TIEHTTP::AddMultipartStream(std::string_view name, std::string bytes) {
  const std::string encoded = base64WithBreaks(bytes);
  AddMultipartVar(name, std::u16string(encoded.begin(), encoded.end()));
}

}  // namespace mirabo::net
