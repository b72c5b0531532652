/*
 * Cuts a text into records by walking a template's steps over it again and again. clipRecords
 * builds one StepFinder, which compiles each pattern delimiter once, and then calls walkOnce in a
 * loop. Each walk moves a shared position through the text, one field per step, and returns a
 * record of trimmed captures. It also returns flags saying whether a delimiter was missed and
 * whether anything was captured, and these decide whether the record is kept or handed back to the
 * spare list.
 */
#include "script/runtime/html/clipping.h"

#include <algorithm>
#include <optional>

#include "common/sjis.h"
#include "script/runtime/pattern/pattern.h"

namespace mirabo::script {

namespace {
constexpr auto npos = std::string_view::npos;

// A template's steps with their patterns compiled once per clip.
class StepFinder {
 public:
  explicit StepFinder(const TListNode& tpl) {
    patterns_.reserve(tpl.steps.size());
    for (const TVariable& s : tpl.steps) {
      // patterns_ stays indexed like the steps. Only pattern steps with a delimiter get a compiled
      // pattern, and find() returns early for an empty delimiter, so patterns_[i] is engaged
      // whenever it is read.
      if (s.match == kMatchPattern && !s.delimiter.empty())
        patterns_.emplace_back(Pattern(s.delimiter));
      else
        patterns_.emplace_back(std::nullopt);
    }
  }

  // The delimiter of step i at or after `pos`: its start and end, or
  // nothing when the field runs to the end of the text.
  std::optional<PatternMatch> find(std::string_view text, const TVariable& step, std::size_t i,
                                   std::size_t pos) const {
    if (step.delimiter.empty()) return std::nullopt;
    if (step.match == kMatchText) {
      const std::size_t at = findSjisFrom(text, step.delimiter, pos);
      if (at == npos) return std::nullopt;
      return PatternMatch{at, at + step.delimiter.size()};
    }
    if (step.match == kMatchPattern) return patterns_[i]->find(text, pos);
    return std::nullopt;
  }

 private:
  std::vector<std::optional<Pattern>> patterns_;
};

struct WalkResult {
  ClipRecord record;
  bool missed = false;       // a delimiter was not found
  bool anyCaptured = false;  // some capture is not empty
};

// A record to fill: a spare one, its items overwritten in place, or a new
// one.
ClipRecord takeRecord(std::vector<ClipRecord>* spare, std::size_t captures) {
  ClipRecord record;
  if (spare != nullptr && !spare->empty()) {
    record = std::move(spare->back());
    spare->pop_back();
  } else {
    record.reserve(captures);
  }
  return record;
}

WalkResult walkOnce(std::string_view text, const TListNode& tpl, const StepFinder& finder,
                    std::size_t captures, std::size_t& pos, std::vector<ClipRecord>* spare) {
  WalkResult r;
  r.record = takeRecord(spare, captures);
  std::size_t filled = 0;
  for (std::size_t i = 0; i < tpl.steps.size(); ++i) {
    const TVariable& step = tpl.steps[i];
    std::string_view field;
    // Once the position reaches the end, the remaining steps get empty fields without a search,
    // and missed is not set for them.
    if (pos < text.size()) {
      const auto m = finder.find(text, step, i, pos);
      if (!m && !step.delimiter.empty()) r.missed = true;
      const std::size_t fieldEnd = m ? m->start : text.size();
      field = text.substr(pos, fieldEnd - pos);
      pos = m ? m->end : text.size();
    }
    if (step.kind != TVariable::kCapture) continue;
    field = trimBlanks(field);
    if (!field.empty()) r.anyCaptured = true;
    // Items of a spare record are overwritten in order, and any items beyond those filled are
    // erased after the loop.
    TVarNode& node = filled < r.record.size() ? r.record[filled] : r.record.emplace_back();
    ++filled;
    node.number = step.slot;
    node.key = step.name;
    node.value.assign(field);
  }
  r.record.erase(r.record.begin() + static_cast<std::ptrdiff_t>(filled), r.record.end());
  return r;
}
}  // namespace

std::vector<ClipRecord> clipRecords(std::string_view text, const TListNode& tpl, StopPoll poll,
                                    std::vector<ClipRecord>* spare) {
  std::vector<ClipRecord> records;
  if (text.empty()) return records;
  const StepFinder finder(tpl);
  std::size_t captures = 0;
  for (const TVariable& s : tpl.steps) captures += s.kind == TVariable::kCapture ? 1 : 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t before = pos;
    WalkResult r = walkOnce(text, tpl, finder, captures, pos, spare);
    // For "<td>a</td><td>b</td>x" with a skip to "<td>" and a capture up to "</td>", the walks
    // give "a" (position 10) and "b" (position 20). The third walk finds no "<td>" and skips "x"
    // to the end, and its capture is empty, so this leftover is dropped.
    const bool leftover = r.missed && !r.anyCaptured;
    if (!r.record.empty() && !leftover)
      records.push_back(std::move(r.record));
    else if (spare != nullptr && !r.record.empty())  // the trailing remainder, once
      spare->push_back(std::move(r.record));
    // No progress means the delimiters matched empty text at the position; stopping here ends what
    // would loop forever.
    if (pos == before) break;
    // The advance is capped at 2^30 so it fits the 32-bit count the poll takes.
    poll.tick(static_cast<std::uint32_t>(std::min<std::size_t>(pos - before, 1u << 30)));
  }
  return records;
}

}  // namespace mirabo::script
