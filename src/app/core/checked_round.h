#pragma once
// The round as both front ends run it: every script in turn, each whole run
// compared with the same script's last round ("RoundHealth.dat" in the data
// folder), so that a site that failed is named instead of passing for a
// quiet day.

#include <functional>
#include <string>
#include <vector>

#include "app/core/engine.h"
#include "app/core/round_health.h"

namespace mirabo::app {

struct CheckedRound {
  RunOutcome outcome;
  // UTF-8, each naming its script first: stored nothing, fewer than half of
  // last time, channels gone; or the record that could not be written.
  std::vector<std::string> warnings;
};

// Engine::round with `progress`, counting what each script stores. A script
// a stop or an error ended is not judged. `progress` sees each script before
// the counting starts and after it ends, so it may watch the store's
// additions itself (a recorder does).
// The warnings are worded as `wording` asks.
CheckedRound checkedRound(Engine& engine,
                          const std::function<void(const RoundProgress&, bool done)>& progress = {},
                          Wording wording = Wording::English);

}  // namespace mirabo::app
