/*
 * Builds the store's load and save failure texts and sends them to an optional sink; guarded turns
 * a thrown exception from a file operation into such a report and a false result.
 */
#include "store/store_messages.h"

#include "common/encoding.h"
#include "common/jtext.h"

namespace mirabo {

const std::string& readFailedText() {
  static const std::string text = sj("データが読込めません!");
  return text;
}

const std::string& writeFailedText() {
  static const std::string text = sj("データが書込めません!");
  return text;
}

void reportFailure(const MessageSink& sink, const std::string& heading, const std::string& detail) {
  // Only the detail is converted, because the heading is already CP932; with no sink set the
  // failure is dropped.
  if (sink) sink(heading + "\r\n" + utf8ToSjis(detail));
}

bool guarded(const MessageSink& sink, const std::string& heading, const std::function<void()>& operation) {
  try {
    operation();
  } catch (const std::exception& e) {
    reportFailure(sink, heading, e.what());
    return false;
  }
  return true;
}

}  // namespace mirabo
