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

std::vector<std::string> RoundHealth::check(const std::string& script, const ScriptTally& now) {
  std::vector<std::string> warnings;
  const std::string name = sjisToUtf8(script);
  const auto it = last_.find(script);
  const ScriptTally* before = it == last_.end() ? nullptr : &it->second;
  if (now.programs == 0) {
    warnings.push_back(name + ": stored no programs" +
                       (before ? " (last time: " + std::to_string(before->programs) + ")"
                               : std::string()));
  } else if (before && now.programs * 2 < before->programs) {
    warnings.push_back(name + ": stored " + std::to_string(now.programs) +
                       " programs, fewer than half of the last round's " +
                       std::to_string(before->programs));
  }
  if (before && now.programs > 0) {
    std::vector<std::string> gone;
    for (const std::string& ch : before->channels)
      if (!now.channels.count(ch)) gone.push_back(ch);
    if (!gone.empty())
      warnings.push_back(name + ": channels missing since the last round: " + namesOf(gone));
  }
  // A run that stored nothing keeps the last good one as the measure, so a
  // site that comes back half-way is still seen.
  if (now.programs > 0 || !before) last_[script] = now;
  return warnings;
}

}  // namespace mirabo::app
