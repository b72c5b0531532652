#!/usr/bin/env bash
# The pattern matcher beside PCRE2 without JIT, in memory on both sides:
# bench_pattern reads the 20 MB Shift-JIS text once, before any timing, and
# counts the lines with a match with our Pattern and with pcre2_match (byte
# mode, no pcre2_jit_compile, match data made once) in the same loop. Each
# line (up to its LF; the CR of CR LF stays) is one subject on both sides.
# The script language's `^` is the start of any line in the text searched
# (after LF, CR or CR LF), so PCRE2 compiles with PCRE2_MULTILINE, where
# `^` is the start of the subject or any position after a LF.
# Figures: CPU ms, best of REPS (default 5) repetitions on both sides; the
# line counts are printed side by side and the script stops when they
# differ.
#
#   bench/pattern_vs_pcre.sh [build-dir]     (default build/bench)
#
# Needs a build configured with -DMIRABO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
# and libpcre2-dev (scripts/deps.sh --bench), so bench_pattern has PCRE2.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
BIN="$BUILD/bench/bench_pattern"
REPS=${REPS:-5}
[ -x "$BIN" ] || { echo "missing $BIN: cmake -S . -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_BENCH=ON && cmake --build $BUILD --target bench_pattern" >&2; exit 1; }
"$BIN" --benchmark_list_tests | grep -q '^pcre2_' ||
  { echo "$BIN was built without PCRE2 (install libpcre2-dev, reconfigure)" >&2; exit 1; }

export MIRABO_PATTERN_TEXT=${TMPDIR:-/tmp}/mirabo_pattern_20mb.txt
csv=$("$BIN" --benchmark_filter='^(pcre2_)?[a-z_]+$' --benchmark_format=csv \
        --benchmark_repetitions="$REPS" --benchmark_min_time=0.2 2>/dev/null)

/usr/bin/python3 - "$csv" <<'PY'
import csv, io, sys
best, lines, header = {}, {}, None
for row in csv.reader(io.StringIO(sys.argv[1])):
    if row and row[0] == "name":
        header = row
    elif header and len(row) == len(header) and not row[0].endswith(("_mean", "_median", "_stddev", "_cv")):
        name, cpu = row[0], float(row[header.index("cpu_time")])
        best[name] = min(best.get(name, cpu), cpu)
        lines[name] = int(float(row[header.index("lines")]))
print("%-14s %10s %12s %8s %10s %10s" % ("pattern", "mirabo_ms", "pcre2_nojit", "ratio", "lines", "pcre2_lines"))
for name in [n for n in best if not n.startswith("pcre2_")]:
    ours, theirs = best[name], best["pcre2_" + name]
    print("%-14s %10.1f %12.1f %8.2f %10d %10d" % (name, ours, theirs, ours / theirs,
                                                   lines[name], lines["pcre2_" + name]))
    if lines[name] != lines["pcre2_" + name]:
        sys.exit("line counts differ for %s" % name)
print("ratio = mirabo / PCRE2 without JIT, CPU time, best of the repetitions (lower is better)")
PY
