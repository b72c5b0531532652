#!/usr/bin/env bash
# `mirabo-cli export-xmltv` beside the system Python doing the same read
# and write: bench/export_xmltv.py reads the same TVLog.dat and writes the
# same XMLTV document (channels, programmes, categories in Japanese and
# English, episode numbers, broadcast marks and reruns). Both
# outputs must be byte-identical (the script stops otherwise); both
# programme counts are printed. Each side runs RUNS times (default 5); the
# best CPU time (user + system) and its wall time are reported.
#
#   bench/export_vs_python.sh [HOME]   a mirabo home whose Log/TVLog.dat
#                                      holds the programs; without one, a
#                                      log of 100,000 programs is made
#                                      (bench/make_program_log.py)
# BUILD (default build/release) is a Release build with mirabo-cli. ZONE
# names the listings' zone for the peer (an IANA name; empty: Asia/Tokyo,
# mirabo's own default; "local": the machine's zone); it must be the zone
# the home's mirabo.ini names.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/release}
RUNS=${RUNS:-5}
ZONE=${ZONE-}
PY=/usr/bin/python3
cli=$PWD/$BUILD/src/cli/mirabo-cli
[ -x "$cli" ] || { echo "missing $cli (build mirabo-cli in $BUILD)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
HOME_DIR=${1:-}
if [ -z "$HOME_DIR" ]; then
  HOME_DIR=$work/home
  mkdir -p "$HOME_DIR/Log"
  $PY bench/make_program_log.py "$HOME_DIR/Log/TVLog.dat" 100000
fi
log=$HOME_DIR/Log/TVLog.dat
[ -f "$log" ] || { echo "missing $log" >&2; exit 1; }

. bench/best_cpu.sh

ours=$(best "$work/mirabo.xml" "$cli" --home "$HOME_DIR" export-xmltv)
version=$(sed -n 's/.*generator-info-name="mirabo\/\([^"]*\)".*/\1/p' "$work/mirabo.xml" | head -1)
theirs=$(best "$work/python.xml" $PY bench/export_xmltv.py "$log" "$version" $ZONE)
m_n=$(grep -c '<programme ' "$work/mirabo.xml" || true); p_n=$(grep -c '<programme ' "$work/python.xml" || true)
echo "programmes: mirabo $m_n, python $p_n; output $(stat -c %s "$work/mirabo.xml") bytes"
same_then_report "$work/mirabo.xml" "$work/python.xml" "$ours" "$theirs" \
  "mirabo-cli export-xmltv" "python3 export_xmltv.py"
