#pragma once
// The text form of an HTML page (STRIP): tags act through the tag table,
// text is collected line by line, character references are decoded and the
// result is tidied. One pass, linear in the page.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/runtime/html/tagtable.h"
#include "script/runtime/vm/stop_poll.h"

namespace mirabo::script {

// `mode` is the strip mode register (kStrip* bits). Lines end with CR LF.
// `poll` counts the bytes read and written, so a large page sees Stop.
std::string stripHtml(std::string_view html, const TTagActions& tags, std::uint16_t mode,
                      StopPoll poll = StopPoll());

// The final tidying of stripped text: blanks and ideographic spaces before
// a line break go, runs of three or more line breaks become two, and the
// result is trimmed.
std::string tidyStrippedText(std::string_view text, StopPoll poll = StopPoll());

}  // namespace mirabo::script
