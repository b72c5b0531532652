#pragma once
// `mirabo-cli test-script`: replays recorded runs and reports what changed.

#include <iosfwd>

#include "cli/cli_args.h"

namespace mirabo::cli {

int cmdTestScript(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace mirabo::cli
