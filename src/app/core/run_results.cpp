/*
 * Converts between store records and the text kept in a recording. programsText writes each record
 * with the store's log-line writer and sorts the lines. parsePrograms reads such text back through
 * the log reader's item parser, and resultText names how a run ended.
 */
#include "app/core/run_results.h"

#include <algorithm>
#include <tuple>

#include "common/commatext.h"
#include "common/encoding.h"
#include "store/log_file.h"

namespace mirabo::app {

std::string programsText(const std::vector<TDataInfo>& records) {
  struct Keyed {
    const TDataInfo* record;
    std::string line;
  };
  std::vector<Keyed> lines;
  lines.reserve(records.size());
  std::string sjis;
  for (const TDataInfo& r : records) {
    // logLine fills one reused CP932 buffer with the record's log line, which is then converted
    // because recordings keep their text in UTF-8.
    logLine(r, sjis);
    lines.push_back({&r, sjisToUtf8(sjis)});
  }
  // The whole line is the last key, so records with the same start, channel and title still come
  // out in one fixed order.
  std::sort(lines.begin(), lines.end(), [](const Keyed& a, const Keyed& b) {
    return std::tie(a.record->Start, a.record->Channel, a.record->Title, a.line) <
           std::tie(b.record->Start, b.record->Channel, b.record->Title, b.line);
  });
  std::string text;
  for (const Keyed& k : lines) text += k.line + "\n";
  return text;
}

// Physical lines are joined until the double quotes balance, as the log
// reader does, so a quoted item may hold a line break.
std::vector<ProgramLine> parsePrograms(const std::string& utf8Text) {
  const std::string text = utf8ToSjis(utf8Text);
  std::vector<ProgramLine> out;
  std::vector<std::string> items;
  std::string record;
  std::size_t quotes = 0, pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank and "#" lines are skipped only between records, never inside a quoted item that spans
    // lines.
    if (record.empty() && (line.empty() || line[0] == '#')) continue;
    if (!record.empty()) record += "\r\n";
    record += line;
    quotes += static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
    // An odd count means a quote is still open, for example a Description holding a line break, so
    // the next line is joined with CR LF. At the end of the text the record is parsed as it
    // stands.
    if (quotes % 2 != 0 && pos < text.size()) continue;
    splitCommaText(record + ",", items);
    ProgramLine p;
    if (!recordFromLogItems(items, p.record)) {
      p.damaged = true;
      // The raw text is kept in Title so that a diff can show it.
      p.record.Title = record;
    }
    out.push_back(std::move(p));
    record.clear();
    quotes = 0;
  }
  return out;
}

std::string resultText(const RunOutcome& outcome) {
  switch (outcome.result) {
    case RunResult::Ended: return "ended";
    case RunResult::Stopped: return "stopped";
    case RunResult::Paused: return "paused";
    case RunResult::CompileError: return "compile-error " + sjisToUtf8(outcome.message);
    case RunResult::RuntimeError: return "error " + sjisToUtf8(outcome.message);
  }
  return "ended";
}

}  // namespace mirabo::app
