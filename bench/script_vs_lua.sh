#!/usr/bin/env bash
# The script machine beside Lua 5.4 and the system Python 3 on the same
# programs: recursive Fibonacci of 27 and string building by appends of one
# character. The peers build strings the way their users do: Lua with
# table.concat (and the quadratic `s = s .. "x"` for reference), Python with
# `s += "x"`. Every side checks its result (fib(27) = 196418; the built
# text's length) and prints it; the script stops when they differ.
# All figures are CPU times, best of five (Lua's os.clock, Python's
# time.process_time, the benchmark's cpu_time), so other processes on a
# shared machine count against no side. The appends run at 50k, 100k, 200k
# and 400k to show how each side grows.
#
#   bench/script_vs_lua.sh [build-dir]     (default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
PY=/usr/bin/python3
if [ ! -x "$BUILD/bench/bench_script" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_BENCH=ON -DMIRABO_TESTS=OFF >/dev/null
  cmake --build "$BUILD" -j2 --target bench_script >/dev/null
fi
command -v lua5.4 >/dev/null || { echo "lua5.4 is missing (Debian package lua5.4)" >&2; exit 1; }
SIZES="50000 100000 200000 400000"

json=$("$BUILD/bench/bench_script" --benchmark_filter='Script|Compile' --benchmark_format=json \
       --benchmark_min_time=0.5 --benchmark_repetitions=5 2>/dev/null)
# field NAME KEY: best (lowest cpu_time, highest lines/s) or the result counter.
field() {
  $PY -c '
import json, sys
d = json.load(sys.stdin)
runs = [b for b in d["benchmarks"] if b["name"] == sys.argv[1] and b.get("run_type") == "iteration"]
if not runs or any("error_message" in b for b in runs):
    sys.exit("bench_script: %s failed" % sys.argv[1])
key = sys.argv[2]
if key == "cpu_time": print("%.2f" % min(b[key] for b in runs))
elif key == "lines/s": print("%.0f" % max(b[key] for b in runs))
else: print("%.0f" % runs[0][key])' "$1" "$2" <<<"$json"
}

# Each peer prints "name n cpu_ms result" lines.
lua_runs() {
  lua5.4 - $SIZES <<'LUA'
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
local function concat(n) local t = {} for i = 1, n do t[i] = "x" end return table.concat(t) end
local function dots(n) local s = "" for i = 1, n do s = s .. "x" end return s end
local function best(f, n)
  local b, r = math.huge, nil
  for _ = 1, 5 do
    local t = os.clock(); r = f(n); b = math.min(b, os.clock() - t)
  end
  return b * 1000, r
end
local ms, r = best(fib, 27); print("fib", 27, ms, r)
for _, a in ipairs(arg) do
  local n = tonumber(a)
  ms, r = best(concat, n); print("concat", n, ms, #r)
  ms, r = best(dots, n); print("dots", n, ms, #r)
end
LUA
}
py_runs() {
  $PY - $SIZES <<'PYTHON'
import sys, time
def fib(n): return n if n < 2 else fib(n - 1) + fib(n - 2)
def appends(n):
    s = ""
    for _ in range(n): s += "x"
    return s
def best(f, n):
    b = None
    for _ in range(5):
        t = time.process_time(); r = f(n); t = time.process_time() - t
        b = t if b is None else min(b, t)
    return b * 1000, r
ms, r = best(fib, 27); print("pyfib", 27, ms, r)
for n in map(int, sys.argv[1:]):
    ms, r = best(appends, n); print("pluseq", n, ms, len(r))
PYTHON
}
peers=$( (lua_runs; py_runs) )
peer() { awk -v w="$1" -v n="$2" -v c="$3" '$1 == w && $2 == n { print $c }' <<<"$peers"; }

check() {  # label ours theirs
  if [ "$2" != "$3" ]; then echo "results differ for $1: mirabo $2, peer $3" >&2; exit 1; fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

fib_m=$(field BM_ScriptFib27 cpu_time); fib_r=$(field BM_ScriptFib27 result)
check "fib(27) (Lua)" "$fib_r" "$(peer fib 27 4)"; check "fib(27) (Python)" "$fib_r" "$(peer pyfib 27 4)"
printf '%-16s %10s %8s | %10s %6s | %10s %6s | %10s %6s\n' program mirabo_ms result \
  lua_concat ratio "py_+=" ratio "lua_s..x" ratio
printf '%-16s %10s %8s | %10.2f %6s | %10.2f %6s | %10s %6s\n' "fib(27)" "$fib_m" "$fib_r" \
  "$(peer fib 27 3)" "$(ratio "$fib_m" "$(peer fib 27 3)")" \
  "$(peer pyfib 27 3)" "$(ratio "$fib_m" "$(peer pyfib 27 3)")" - -
for n in $SIZES; do
  m=$(field "BM_ScriptAppend/$n" cpu_time); r=$(field "BM_ScriptAppend/$n" result)
  check "$n appends (Lua table.concat)" "$r" "$(peer concat "$n" 4)"
  check "$n appends (Python +=)" "$r" "$(peer pluseq "$n" 4)"
  check "$n appends (Lua ..)" "$r" "$(peer dots "$n" 4)"
  printf '%-16s %10s %8s | %10.2f %6s | %10.2f %6s | %10.2f %6s\n' "$n appends" "$m" "$r" \
    "$(peer concat "$n" 3)" "$(ratio "$m" "$(peer concat "$n" 3)")" \
    "$(peer pluseq "$n" 3)" "$(ratio "$m" "$(peer pluseq "$n" 3)")" \
    "$(peer dots "$n" 3)" "$(ratio "$m" "$(peer dots "$n" 3)")"
done
echo "ratio = mirabo / peer CPU time (lower is better); results checked equal on every side"
echo "compile 20,000 lines: $(field BM_Compile20000Lines cpu_time) ms, $(field BM_Compile20000Lines lines/s) lines/s"
