#pragma once
// A round that says when a site failed: what each script stored is compared
// with what it stored in the previous round (kept in "RoundHealth.dat" in the
// data folder), and a script that stored nothing, fewer than half as many
// programs, or lost channels gets a warning.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/data_info.h"

namespace mirabo::app {

// What one script stored in one run.
struct ScriptTally {
  int programs = 0;
  std::set<std::string> channels;  // CP932 names
  void add(const TDataInfo& record) {
    ++programs;
    // A listing stores its programs channel by channel: most repeat the
    // channel before them and need no look in the set.
    if (counted_ && record.Channel == lastChannel_) return;
    channels.insert(record.Channel);
    lastChannel_ = record.Channel;
    counted_ = true;
  }

 private:
  std::string lastChannel_;
  bool counted_ = false;
};

// The language of the warnings: English for standard error, Japanese for
// the window.
enum class Wording { English, Japanese };

class RoundHealth {
 public:
  static constexpr const char* kFileName = "RoundHealth.dat";

  // Reads the previous rounds' tallies; a missing or damaged file reads as
  // no history.
  void load(const std::string& path);
  // Writes the tallies (Shift-JIS comma text, CR LF) safely. False when the
  // file could not be written.
  bool save() const;

  // Compares a script's run with its last one that stored programs,
  // remembers this one and returns the warnings (UTF-8, the script's name
  // first).
  std::vector<std::string> check(const std::string& script, const ScriptTally& now,
                                 Wording wording = Wording::English);

  const std::map<std::string, ScriptTally>& history() const { return last_; }

 private:
  std::string path_;
  std::map<std::string, ScriptTally> last_;  // by script name (CP932)
};

}  // namespace mirabo::app
