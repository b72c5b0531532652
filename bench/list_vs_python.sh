#!/usr/bin/env bash
# `mirabo-cli list` beside the system Python doing the same read and write:
# bench/list_log.py reads the same TVLog.dat (CP932 comma text, escaped
# fields) and writes the same tab-separated UTF-8 table. Both outputs must
# be byte-identical (the script stops otherwise); both row counts are
# printed. Each side runs RUNS times (default 5); the best CPU time
# (user + system) and its wall time are reported.
#
#   bench/list_vs_python.sh HOME     a mirabo home whose Log/TVLog.dat holds
#                                    the programs (bench/round_vs_python.sh
#                                    with KEEP_HOME=dir leaves one; 600
#                                    channels give about 100,000 programs)
# BUILD (default build/release) is a Release build with mirabo-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
HOME_DIR=${1:?usage: bench/list_vs_python.sh HOME}
BUILD=${BUILD:-build/release}
RUNS=${RUNS:-5}
PY=/usr/bin/python3
cli=$PWD/$BUILD/src/cli/mirabo-cli
log=$HOME_DIR/Log/TVLog.dat
[ -x "$cli" ] || { echo "missing $cli (build mirabo-cli in $BUILD)" >&2; exit 1; }
[ -f "$log" ] || { echo "missing $log" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. bench/best_cpu.sh

ours=$(best "$work/mirabo.tsv" "$cli" --home "$HOME_DIR" list)
theirs=$(best "$work/python.tsv" $PY bench/list_log.py "$log")
m_rows=$(($(wc -l < "$work/mirabo.tsv") - 1)); p_rows=$(($(wc -l < "$work/python.tsv") - 1))
echo "rows: mirabo $m_rows, python $p_rows; output $(stat -c %s "$work/mirabo.tsv") bytes"
same_then_report "$work/mirabo.tsv" "$work/python.tsv" "$ours" "$theirs" \
  "mirabo-cli list" "python3 list_log.py"
