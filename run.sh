#!/usr/bin/env bash
# Set up, build (Release) and run Mirabo.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_TESTS=OFF >/dev/null
cmake --build build/release
if [ -x build/release/src/cli/mirabo-cli ]; then
  exec build/release/src/cli/mirabo-cli "$@"
fi
echo "Built the engine libraries in build/release; the front ends are not there yet."
