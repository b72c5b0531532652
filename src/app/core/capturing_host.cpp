/*
 * Keeps each message box text and PRINT line as UTF-8 in output_ before handing the call to the
 * inner host.
 */
#include "app/core/capturing_host.h"

#include "common/encoding.h"

namespace mirabo::app {

void CapturingHost::keep(const std::string& prefix, const std::string& sjisText) {
  // Converts from Shift-JIS; every kept line ends in LF.
  output_ += prefix + sjisToUtf8(sjisText) + "\n";
}

script::MessageResult CapturingHost::messageBox(const std::string& text, const std::string& caption,
                                                script::MessageButtons buttons) {
  keep("[message] ", text);
  return inner_->messageBox(text, caption, buttons);
}

void CapturingHost::printLine(const std::string& text) {
  keep("", text);
  inner_->printLine(text);
}

}  // namespace mirabo::app
