/*
 * Implements the recording host's out-of-line overrides. Each one first appends the call's
 * arguments to its log, then answers from the answers the test queued while any remain, otherwise
 * from a fixed fallback.
 */
#include "support/recording_host.h"

namespace mirabo::testing {

using script::MessageButtons;
using script::MessageResult;

void RecordingHost::processEvents() {
  ++eventCalls;
  if (onEvents) onEvents();
}

MessageResult RecordingHost::messageBox(const std::string& text, const std::string& caption,
                                        MessageButtons buttons) {
  messages.push_back({text, caption, buttons});
  // Queued answers are used front first, one per box; once the queue is empty the base Host gives
  // the answer.
  if (!messageAnswers.empty()) {
    const MessageResult r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  }
  return Host::messageBox(text, caption, buttons);
}

bool RecordingHost::inputDialog(const std::string& caption, const std::string& prompt,
                                std::string& value) {
  inputs.push_back({caption, prompt, value});
  // An empty queue and a queued nullopt both report Cancel and leave `value` untouched; the input
  // is recorded before either.
  if (inputAnswers.empty()) return false;
  const std::optional<std::string> answer = inputAnswers.front();
  inputAnswers.pop_front();
  if (!answer) return false;
  value = *answer;
  return true;
}

void RecordingHost::setStatus(int panel, const std::string& text) {
  // Panels outside 0..3 are dropped silently instead of indexing past the four logs.
  if (panel >= 0 && panel < 4) statusTexts[panel].push_back(text);
}

bool RecordingHost::shellOpen(const std::string& target) {
  opened.push_back(target);
  return shellOpenSucceeds;
}

}  // namespace mirabo::testing
