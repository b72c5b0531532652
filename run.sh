#!/usr/bin/env bash
# Set up, build (Release) and run Mirabo.
#
#   ./run.sh                 a demo (unless MIRABO_HOME names a home): copies
#                            the demo library to a fresh build/demo-home and
#                            writes its listing site for this week. With a
#                            display (DISPLAY or WAYLAND_DISPLAY) it opens the
#                            window there (press 番組取得 for a round);
#                            without one it runs a round in the terminal and
#                            lists the programs
#   ./run.sh COMMAND ...     runs mirabo-cli with these arguments
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_TESTS=OFF \
  "${launcher[@]}" >/dev/null
cmake --build build/release >&2
cli=build/release/src/cli/mirabo-cli

if [ $# -gt 0 ]; then
  exec "$cli" "$@"
fi

if [ -z "${MIRABO_HOME:-}" ]; then
  demo="$PWD/build/demo-home"
  rm -rf "$demo"
  mkdir -p "$demo"
  cp -r examples/home/. "$demo/"
  python3 examples/make_site.py "$demo/site" "$(date +%F)"
  export MIRABO_HOME="$demo"
  echo "Demo home: $demo" >&2
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/src/app/gui/mirabo --home "$MIRABO_HOME"
fi
status=0
"$cli" round || status=$?
"$cli" list
exit "$status"
