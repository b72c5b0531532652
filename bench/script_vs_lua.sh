#!/usr/bin/env bash
# The script machine beside Lua 5.4 on the same two programs: recursive
# Fibonacci of 27 and 100,000 string appends. Builds the Release benchmark
# executable if needed, runs both, prints times and ratios. Both sides are
# CPU times (Lua's os.clock, the benchmark's cpu_time; best of five), so
# other processes on a shared machine do not count against either side.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/bench
if [ ! -x "$BUILD/bench/bench_script" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_BENCH=ON -DMIRABO_TESTS=OFF >/dev/null
  cmake --build "$BUILD" -j2 --target bench_script >/dev/null
fi
command -v lua5.4 >/dev/null || { echo "lua5.4 is missing (Debian package lua5.4)" >&2; exit 1; }

json=$("$BUILD/bench/bench_script" --benchmark_filter='Script|Compile' --benchmark_format=json \
       --benchmark_min_time=1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=false 2>/dev/null)
ms() { python3 -c 'import json,sys; d=json.load(sys.stdin); print("%.1f" % min(b["cpu_time"] for b in d["benchmarks"] if b["name"]==sys.argv[1] and b.get("run_type")=="iteration"))' "$1" <<<"$json"; }
lines() { python3 -c 'import json,sys; d=json.load(sys.stdin); print("%.0f" % max(b["lines/s"] for b in d["benchmarks"] if b["name"]==sys.argv[1] and b.get("run_type")=="iteration"))' "$1" <<<"$json"; }

lua_ms() {
  lua5.4 - "$1" <<'LUA'
local which = arg[1]
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
local function appends() local s = "" for i = 1, 100000 do s = s .. "x" end return s end
local best = math.huge
for _ = 1, 5 do
  local t = os.clock()
  if which == "fib" then fib(27) else appends() end
  best = math.min(best, os.clock() - t)
end
print(string.format("%.1f", best * 1000))
LUA
}

fib_m=$(ms BM_ScriptFib27); app_m=$(ms BM_ScriptAppend100k)
fib_l=$(lua_ms fib); app_l=$(lua_ms appends)
printf '%-22s %12s %12s %8s\n' program "mirabo cpu ms" "lua5.4 cpu ms" ratio
printf '%-22s %12s %12s %8s\n' "fib(27)" "$fib_m" "$fib_l" "$(python3 -c "print('%.2f' % ($fib_m/$fib_l))")"
printf '%-22s %12s %12s %8s\n' "100000 appends" "$app_m" "$app_l" "$(python3 -c "print('%.2f' % ($app_m/$app_l))")"
echo "compile 20,000 lines: $(ms BM_Compile20000Lines) ms, $(lines BM_Compile20000Lines) lines/s"
