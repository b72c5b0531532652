/*
 * Wraps Engine::round so that what each script stores is tallied, then compares each tally with
 * RoundHealth.dat and collects the warnings. While a script runs, the store's OnAddRequest is
 * replaced by a counter that still calls the watcher installed before it. When the round reports
 * done, that watcher is put back.
 */
#include "app/core/checked_round.h"

#include <utility>

#include "app/core/round_health.h"

namespace mirabo::app {

CheckedRound checkedRound(Engine& engine,
                          const std::function<void(const RoundProgress&, bool)>& progress,
                          Wording wording) {
  TDataList& store = engine.store();
  std::vector<std::pair<std::string, ScriptTally>> tallies;
  std::function<void(const TDataInfo&)> watcher;  // the caller's, kept while counting
  CheckedRound round;
  round.outcome = engine.round([&](const RoundProgress& p, bool done) {
    if (done) {
      store.OnAddRequest = watcher;
      if (progress) progress(p, true);
      return;
    }
    if (progress) progress(p, false);
    // Read after progress runs, so a watcher that progress installs for this script is kept and
    // called.
    watcher = store.OnAddRequest;
    tallies.emplace_back(p.name, ScriptTally{});
    store.OnAddRequest = [&tally = tallies.back().second, &watcher](const TDataInfo& record) {
      tally.add(record);
      if (watcher) watcher(record);
    };
  });
  // The script a stop or an error ended has no whole run to judge.
  if (round.outcome.result != RunResult::Ended && !tallies.empty()) tallies.pop_back();
  const std::string path = engine.folders().data + RoundHealth::kFileName;
  RoundHealth health;
  health.load(path);
  for (const auto& [name, tally] : tallies)
    for (std::string& w : health.check(name, tally, wording)) round.warnings.push_back(std::move(w));
  // A failed save does not fail the round; it only adds a warning.
  if (!health.save())
    round.warnings.push_back(wording == Wording::Japanese
                                 ? "取得の記録 " + path + " を書き込めませんでした"
                                 : "the round's record " + path + " could not be written");
  return round;
}

}  // namespace mirabo::app
