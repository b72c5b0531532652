#!/usr/bin/env bash
# The pattern matcher beside PCRE2 on the same 20 MB Shift-JIS text: lines
# with a match, counted by bench_pattern and by `pcre2grep -c` (without JIT,
# and with it for reference). Times are CPU times (user + system), the best
# of three runs for pcre2grep and the mean of three for bench_pattern, so a
# busy shared machine disturbs the ratios less than wall time would.
#
#   bench/pattern_vs_pcre.sh [build-dir]     (default build/bench)
#
# Needs a build configured with -DMIRABO_BENCH=ON -DCMAKE_BUILD_TYPE=Release,
# pcre2grep (Debian pcre2-utils) and iconv.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
BIN="$BUILD/bench/bench_pattern"
[ -x "$BIN" ] || { echo "missing $BIN: cmake -S . -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_BENCH=ON && cmake --build $BUILD --target bench_pattern" >&2; exit 1; }
command -v pcre2grep >/dev/null || { echo "pcre2grep missing (apt-get install pcre2-utils)" >&2; exit 1; }

TEXT=${TMPDIR:-/tmp}/mirabo_pattern_20mb.txt
export MIRABO_PATTERN_TEXT=$TEXT

# name | PCRE2 equivalent of the script pattern in bench_pattern.cpp (UTF-8;
# turned into CP932 below).
ROWS=(
  'literal|再放送'
  'digits|\d+'
  'set|[QXZ]+[0-9]'
  'alternative|WOWOW|BS-i|NHK BS1'
  'leading_star|^.*?字幕'
  'anchored|^2006/12/'
  'group_repeat|(?:ドラマ|映画)+再'
)

ours=$("$BIN" --benchmark_format=csv --benchmark_repetitions=3 \
         --benchmark_report_aggregates_only=true 2>/dev/null | grep '_min\|_mean' || true)
if [ -z "$ours" ]; then  # older Google Benchmark: no _min aggregate
  ours=$("$BIN" --benchmark_format=csv --benchmark_repetitions=3 \
           --benchmark_report_aggregates_only=true 2>/dev/null)
fi

best_ms() {  # best CPU time (user + system) of three runs of "$@", in ms
  local best="" t
  for _ in 1 2 3; do
    t=$( { TIMEFORMAT='%3U %3S'; time "$@" >/dev/null; } 2>&1 | awk '{ print ($1 + $2) * 1000 }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  printf '%.1f' "$best"
}

printf '%-14s %10s %12s %8s %12s %9s %9s\n' pattern mirabo_ms pcre2_nojit ratio pcre2_jit lines pcre_lines
for row in "${ROWS[@]}"; do
  name=${row%%|*}
  pcre=$(printf '%s' "${row#*|}" | iconv -f UTF-8 -t CP932)
  line=$(printf '%s\n' "$ours" | grep "^\"$name\(_mean\)\?\"," | head -1)
  our_ms=$(printf '%s' "$line" | cut -d, -f4)
  our_lines=$(printf '%s' "$line" | awk -F, '{ print $NF }')
  nojit=$(best_ms pcre2grep --no-jit -c -- "$pcre" "$TEXT")
  jit=$(best_ms pcre2grep -c -- "$pcre" "$TEXT")
  pcre_lines=$(pcre2grep --no-jit -c -- "$pcre" "$TEXT")
  ratio=$(awk -v a="$our_ms" -v b="$nojit" 'BEGIN { printf "%.2f", a / b }')
  printf '%-14s %10.1f %12s %8s %12s %9.0f %9s\n' "$name" "$our_ms" "$nojit" "$ratio" "$jit" \
    "$our_lines" "$pcre_lines"
done
echo "ratio = mirabo / PCRE2 without JIT (lower is better); the line counts may differ slightly"
echo "where PCRE2 (byte mode) matches across a double-byte character boundary."
