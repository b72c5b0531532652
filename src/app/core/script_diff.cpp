/*
 * Compares a recorded run with its replay in a fixed order: requests, result, programs, then
 * printed output. Programs are parsed from both texts, grouped into slots by start, channel and
 * whether the line parsed, and paired inside each slot so that a change shows field by field.
 * Output is compared line by line through a longest-common-subsequence table.
 */
#include "app/core/script_diff.h"

#include <array>
#include <map>
#include <tuple>

#include "app/core/run_results.h"
#include "common/date_text.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/text_lines.h"
#include "net/replay_transport.h"

namespace mirabo::app {
namespace {

// Built by appending: GCC 12 sees a false overlap in "..." + std::string.
std::string quoted(const std::string& utf8) {
  // Values pass through the manifest escaping, so a line break or control byte in a title shows as
  // an escape and each diff line stays one line.
  return std::string(1, '"').append(escapeValue(utf8)).append(1, '"');
}

// Field names as `mirabo-cli list` prints its columns.
constexpr std::array<const char*, 13> kFieldNames = {
    "date",  "channel_no", "channel",  "genre",    "start",       "end",  "mark",
    "title", "subtitle",   "subgenre", "description", "url",      "extra"};

std::array<std::string, 13> fieldTexts(const TDataInfo& r) {
  // A time shows as clock text followed by the raw seconds in parentheses, so both forms are
  // compared.
  auto timeField = [](std::uint32_t s) { return wallClockText(s) + " (" + std::to_string(s) + ")"; };
  return {sjisToUtf8(formatDateText(r.Date)), std::to_string(r.ChannelNo), sjisToUtf8(r.Channel),
          sjisToUtf8(r.Genre),               timeField(r.Start),            timeField(r.End),
          std::to_string(r.Mark),            sjisToUtf8(r.Title),           sjisToUtf8(r.Subtitle),
          sjisToUtf8(r.SubGenre),            sjisToUtf8(r.Description),     sjisToUtf8(r.Url),
          sjisToUtf8(r.Extra)};
}

std::string programName(const ProgramLine& p) {
  // A damaged line has no channel or start of its own, so it is named by its raw text.
  if (p.damaged) return "(not a log line) " + quoted(sjisToUtf8(p.record.Title));
  return sjisToUtf8(p.record.Channel) + " " + wallClockText(p.record.Start) + " " +
         quoted(sjisToUtf8(p.record.Title));
}

void describeChanges(const ProgramLine& was, const ProgramLine& now,
                     std::vector<std::string>& out) {
  // Both records become the same 13 texts in kFieldNames order. Each field that differs yields one
  // line with its old and new value.
  const auto before = fieldTexts(was.record);
  const auto after = fieldTexts(now.record);
  for (std::size_t f = 0; f < kFieldNames.size(); ++f)
    if (before[f] != after[f])
      out.push_back("program " + programName(was) + ": " + kFieldNames[f] + ": " +
                    quoted(before[f]) + " -> " + quoted(after[f]));
}

// Moves the first pair of `was` x `now` that `match` accepts out of both
// lists into `pairs`, until none is left.
template <typename Match>
void pairUp(std::vector<ProgramLine>& was, std::vector<ProgramLine>& now, Match match,
            std::vector<std::pair<ProgramLine, ProgramLine>>& pairs) {
  // i advances only when was[i] has no match; after a pair is erased, the element that moved into
  // place i is tried next. The cost grows with the product of the two list sizes, which inside one
  // slot are small.
  for (std::size_t i = 0; i < was.size();) {
    std::size_t j = 0;
    while (j < now.size() && !match(was[i], now[j])) ++j;
    if (j == now.size()) {
      ++i;
      continue;
    }
    pairs.emplace_back(std::move(was[i]), std::move(now[j]));
    was.erase(was.begin() + static_cast<long>(i));
    now.erase(now.begin() + static_cast<long>(j));
  }
}

// Programs are paired by channel and start; within one such slot equal
// records first, then equal titles, then in order, so a changed title shows
// as a changed field of the same program.
void diffPrograms(const std::string& before, const std::string& after,
                  std::vector<std::string>& out) {
  using Slot = std::tuple<std::uint32_t, std::string, bool>;
  // std::map orders slots by start, then channel, then the damaged flag, so programs are reported
  // in time order. Damaged lines form their own slots and pair only with damaged lines.
  std::map<Slot, std::pair<std::vector<ProgramLine>, std::vector<ProgramLine>>> slots;
  for (ProgramLine& p : parsePrograms(before))
    slots[{p.record.Start, p.record.Channel, p.damaged}].first.push_back(std::move(p));
  for (ProgramLine& p : parsePrograms(after))
    slots[{p.record.Start, p.record.Channel, p.damaged}].second.push_back(std::move(p));
  for (auto& [slot, lists] : slots) {
    auto& [was, now] = lists;
    std::vector<std::pair<ProgramLine, ProgramLine>> pairs;
    pairUp(was, now, [](const ProgramLine& a, const ProgramLine& b) { return a.record == b.record; },
           pairs);
    // Pairs of equal records have nothing to report, so they are dropped before the looser passes
    // add theirs.
    pairs.clear();
    pairUp(was, now,
           [](const ProgramLine& a, const ProgramLine& b) { return a.record.Title == b.record.Title; },
           pairs);
    // Whatever is left in a slot is paired in order. For example, two old and three new programs
    // at one channel and start leave one reported as new.
    pairUp(was, now, [](const ProgramLine&, const ProgramLine&) { return true; }, pairs);
    for (const auto& [a, b] : pairs) describeChanges(a, b, out);
    for (const ProgramLine& p : was) out.push_back("program no longer stored: " + programName(p));
    for (const ProgramLine& p : now) out.push_back("new program: " + programName(p));
  }
}

}  // namespace

std::vector<std::string> diffLines(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = splitLines(before), b = splitLines(after);
  std::vector<std::string> out;
  // Outputs are a few lines; a huge one is shown as removed and added whole
  // rather than compared at quadratic cost.
  constexpr std::size_t kMaxCells = 4'000'000;
  // The table holds (n+1)*(m+1) ints. For example, 2000 lines on each side gives 4,004,001 cells,
  // just over the limit.
  if ((a.size() + 1) * (b.size() + 1) > kMaxCells) {
    for (const auto& l : a) out.push_back("- " + l);
    for (const auto& l : b) out.push_back("+ " + l);
    return out;
  }
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  // common[i][j] is the length of the longest common subsequence of a[i..] and b[j..]. It is
  // filled from the ends backwards, so each cell's right and lower neighbours are ready.
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                  : std::max(common[i + 1][j], common[i][j + 1]);
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      ++i;
      ++j;
    } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
      out.push_back("- " + a[i++]);
    } else {
      out.push_back("+ " + b[j++]);
    }
  }
  return out;
}

std::vector<std::string> diffRun(const RecordedRun& recorded, const ReplayOutcome& replay) {
  std::vector<std::string> out;
  for (const std::string& r : replay.unmatched) out.push_back("request not in the recording: " + r);
  for (std::size_t i = 0; i < recorded.exchanges.size(); ++i) {
    // used is indexed like the recorded exchanges; an index past its end counts as not used.
    if (i < replay.used.size() && replay.used[i]) continue;
    const net::Exchange& e = recorded.exchanges[i];
    out.push_back("request no longer made: " + net::describeRequest(e.method, e.url, e.body));
  }
  // Results are compared as text, so a changed error message also counts as a change.
  if (recorded.result != replay.result)
    out.push_back("result: " + quoted(recorded.result) + " -> " + quoted(replay.result));
  diffPrograms(recorded.programs, replay.programs, out);
  for (const std::string& line : diffLines(recorded.output, replay.output))
    out.push_back("output: " + line);
  return out;
}

}  // namespace mirabo::app
