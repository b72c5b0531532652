/*
 * Records each exchange that passes through an inner transport. perform copies the request fields
 * into an Exchange and wraps the caller's sink in a TeeSink, which stores every header line and
 * each body chunk the reader accepts. It then runs the inner transport, adds the outcome and a
 * charset name decided from the body and the last Content-Type, and hands the copy to done_ before
 * returning the inner result unchanged.
 */
#include "net/recording_transport.h"

#include "common/sjis.h"
#include "net/page_convert.h"

namespace mirabo::net {
namespace {

// Passes everything on to the real reader and keeps what it took.
class TeeSink final : public InternetResponseSink {
 public:
  TeeSink(InternetResponseSink& reader, Exchange& copy) : reader_(reader), copy_(copy) {}

  void onHeaderLine(std::string_view line) override {
    copy_.headerLines.emplace_back(line);
    reader_.onHeaderLine(line);
  }
  bool onData(std::string_view chunk) override {
    // A chunk the reader refuses is not kept, so the recorded answer holds only the bytes the
    // reader took.
    if (!reader_.onData(chunk)) return false;
    copy_.answer.append(chunk);
    return true;
  }

 private:
  InternetResponseSink& reader_;
  Exchange& copy_;
};

}  // namespace

std::string lastContentType(const std::vector<std::string>& headerLines) {
  std::string type;
  for (const std::string& line : headerLines) {
    // A status line starts a new response in the same list, so a Content-Type from an earlier
    // response is forgotten and one without the header yields an empty string.
    if (line.compare(0, 5, "HTTP/") == 0) type.clear();
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || asciiLower(line.substr(0, colon)) != "content-type") continue;
    std::size_t from = colon + 1;
    while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
    type = line.substr(from);
  }
  return type;
}

InternetResult RecordingTransport::perform(const InternetRequest& request,
                                           InternetResponseSink& sink) {
  Exchange copy;
  copy.method = request.verb;
  copy.url = request.url;
  copy.body = request.body;
  copy.headerText = request.headerText;
  TeeSink tee(sink, copy);
  InternetResult result = inner_->perform(request, tee);
  copy.status = result.status;
  copy.error = result.error;
  copy.errorText = result.errorText;
  copy.stopped = result.stoppedBySink;
  if (!copy.answer.empty())
    copy.charset = pageEncodingName(decidePageEncoding(copy.answer, lastContentType(copy.headerLines)));
  if (done_) done_(std::move(copy));
  return result;
}

}  // namespace mirabo::net
