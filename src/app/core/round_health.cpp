#include "app/core/round_health.h"

#include <charconv>

#include "common/atomic_file.h"
#include "common/commatext.h"
#include "common/encoding.h"
#include "store/line_file.h"

namespace mirabo::app {
namespace {

std::string namesOf(const std::vector<std::string>& sjisNames) {
  std::string out;
  for (const std::string& n : sjisNames) out += (out.empty() ? "" : ", ") + sjisToUtf8(n);
  return out;
}

// The warnings' texts in each wording: the script's name comes first, then
// these pieces around the numbers and names.
struct WarningTexts {
  const char* nothing;       // stored no programs
  const char* lastTime;      // " (last time: N)": before N, after N
  const char* lastTimeEnd;
  const char* fewer;         // stored N ... fewer than half of M
  const char* fewerMiddle;
  const char* fewerEnd;
  const char* channelsGone;  // channels gone: names
};

const WarningTexts& textsOf(Wording wording) {
  static const WarningTexts kEnglish{": stored no programs", " (last time: ", ")",
                                     ": stored ", " programs, fewer than half of the last round's ",
                                     "", ": channels missing since the last round: "};
  static const WarningTexts kJapanese{": 番組を1件も保存しませんでした", "（前回 ", " 件）",
                                      ": 保存した番組は ", " 件で、前回の ", " 件の半分未満です",
                                      ": 前回からなくなったチャンネル: "};
  return wording == Wording::Japanese ? kJapanese : kEnglish;
}

}  // namespace

// One line a script: its name, the number of programs, then its channels.
void RoundHealth::load(const std::string& path) {
  path_ = path;
  last_.clear();
  if (!fileExists(path)) return;
  std::vector<std::string> lines;
  try {
    lines = loadLines(path);
  } catch (const FileError&) {
    return;
  }
  for (const std::string& line : lines) {
    const std::vector<std::string> f = fromCommaText(line);
    if (f.size() < 2 || f[0].empty()) continue;
    ScriptTally t;
    const auto r = std::from_chars(f[1].data(), f[1].data() + f[1].size(), t.programs);
    if (r.ec != std::errc() || t.programs < 0) continue;
    t.channels.insert(f.begin() + 2, f.end());
    last_[f[0]] = std::move(t);
  }
}

bool RoundHealth::save() const {
  std::vector<std::string> lines;
  for (const auto& [script, t] : last_) {
    std::vector<std::string> f{script, std::to_string(t.programs)};
    f.insert(f.end(), t.channels.begin(), t.channels.end());
    lines.push_back(toCommaText(f));
  }
  try {
    saveLines(path_, lines);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

std::vector<std::string> RoundHealth::check(const std::string& script, const ScriptTally& now,
                                            Wording wording) {
  const WarningTexts& t = textsOf(wording);
  std::vector<std::string> warnings;
  const std::string name = sjisToUtf8(script);
  const auto it = last_.find(script);
  const ScriptTally* before = it == last_.end() ? nullptr : &it->second;
  if (now.programs == 0) {
    warnings.push_back(name + t.nothing +
                       (before ? t.lastTime + std::to_string(before->programs) + t.lastTimeEnd
                               : std::string()));
  } else if (before && now.programs * 2 < before->programs) {
    warnings.push_back(name + t.fewer + std::to_string(now.programs) + t.fewerMiddle +
                       std::to_string(before->programs) + t.fewerEnd);
  }
  if (before && now.programs > 0) {
    std::vector<std::string> gone;
    for (const std::string& ch : before->channels)
      if (!now.channels.count(ch)) gone.push_back(ch);
    if (!gone.empty()) warnings.push_back(name + t.channelsGone + namesOf(gone));
  }
  // A run that stored nothing keeps the last good one as the measure, so a
  // site that comes back half-way is still seen.
  if (now.programs > 0 || !before) last_[script] = now;
  return warnings;
}

}  // namespace mirabo::app
