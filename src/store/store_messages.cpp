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
  if (sink) sink(heading + "\r\n" + utf8ToSjis(detail));
}

}  // namespace mirabo
