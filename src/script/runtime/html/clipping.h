#pragma once
// The clip: cuts a text into records with a template (ARAY, @CLIP, CLIP).

#include <cstdint>
#include <string_view>
#include <vector>

#include "script/runtime/html/clip_templates.h"
#include "script/runtime/html/iter_list.h"
#include "script/runtime/vm/stop_poll.h"

namespace mirabo::script {

// How a step's delimiter is searched (TVariable::match).
inline constexpr std::uint8_t kMatchText = 0;
inline constexpr std::uint8_t kMatchPattern = 1;

// One record: an item (slot, capture name, trimmed field) per capture step.
using ClipRecord = std::vector<TVarNode>;

// Walks the template's steps over the text again and again from where the
// last record ended. Each step's field runs from the position to the start
// of its delimiter, and the position moves past the delimiter; an empty or
// missing delimiter runs the field to the end of the text. Records without
// captures are dropped, and so is a trailing remainder that matched no
// delimiter and captured nothing but empty fields. A walk that does not
// move the position ends the clip, so delimiters that match empty text
// cannot loop forever.
// `poll` sees each record's share of the text (a long page is not clipped
// past a Stop). Records are filled from the back of `spare` first (their
// texts' storage is reused) and records dropped go back there.
std::vector<ClipRecord> clipRecords(std::string_view text, const TListNode& tpl,
                                    StopPoll poll = StopPoll(), std::vector<ClipRecord>* spare = nullptr);

}  // namespace mirabo::script
