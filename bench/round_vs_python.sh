#!/usr/bin/env bash
# A round of mirabo-cli against a Python 3 standard-library scraper.
#  - The site: 60 channels x 7 days of Shift-JIS listing pages (about 10,000
#    programs, bench/make_round_site.py) served by a local nginx (python3
#    -m http.server when nginx is missing).
#  - mirabo: `mirabo-cli round` over a home whose library holds
#    bench/round_site.pss; the store is saved as TVLog.dat.
#  - Python: bench/scrape_round_site.py (urllib + re), the same pages, the
#    same fields and times, the same records written as a Shift-JIS CSV.
#  - Fetching only: bench/round_fetch_only.pss GETs the same pages and does
#    nothing else, from an empty store in a home of its own; the round's CPU
#    time less its CPU time is the work after fetching, printed as seconds
#    and MB/s of pages.
# Each side runs RUNS times (default 5) from an empty store; the least wall
# time and the least CPU time are reported. Each side's record count is printed
# and the outputs are checked to hold the same records before any figure is
# printed. Python is the system interpreter (/usr/bin/python3). CHANNELS
# (default 60) sets the site's size: 600 gives 4200 pages, about 100,000
# programs. KEEP_HOME=dir copies the home of mirabo's last run there (its
# Log/TVLog.dat serves bench/list_vs_python.sh and export_vs_python.sh).
# Needs: ./scripts/deps.sh --bench (nginx-light); builds $BUILD (default
# build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/local_nginx.sh
RUNS=${RUNS:-5}
CHANNELS=${CHANNELS:-60}

BUILD=${BUILD:-build/release}  # any Release build (build/bench will do)

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_TESTS=OFF \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD" --target mirabo-cli >/dev/null
cli=$PWD/$BUILD/src/cli/mirabo-cli

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -f "$work/nginx.pid" ]; then kill "$(cat "$work/nginx.pid")" 2>/dev/null || true; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port/"

/usr/bin/python3 bench/make_round_site.py "$work/www" "$CHANNELS"
if command -v nginx >/dev/null; then
  server=nginx
  start_nginx "$work" "$port" "$work/www"
else
  server="python3 -m http.server"
  /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$work/www" "$port" >/dev/null 2>&1 &
  server_pid=$!
fi
for _ in $(seq 50); do curl -sf "${base}ch1-0.html" >/dev/null && break; sleep 0.1; done

home=$work/home
mkdir -p "$home/libs"
cp bench/round_site.pss "$home/libs/"
echo "$base" > "$home/base_url.txt"
echo "$CHANNELS" > "$home/channels.txt"
# The fetch-only run has a home of its own: started in the round's home it
# would load the round's saved log first and count that as fetching.
fetch_home=$work/fetch_home
mkdir -p "$fetch_home"
cp "$home/base_url.txt" "$home/channels.txt" "$fetch_home/"

# best_of NAME COMMAND...: runs the command RUNS times (after `reset`) and
# prints the least wall time and the least user+system time, in seconds,
# each the best of the runs on its own (the host's noise moves them apart).
best_of() {
  local name=$1; shift
  local lines=""
  for _ in $(seq "$RUNS"); do
    reset_$name
    local t0=$EPOCHREALTIME
    /usr/bin/time -o "$work/time" -f "%U %S" "$@" >/dev/null 2>&1
    local t1=$EPOCHREALTIME
    # Wall time from the shell's microsecond clock; CPU time from time(1).
    lines+="$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.3f", b - a}') $(tail -1 "$work/time")"$'\n'
  done
  printf '%s' "$lines" | awk 'NF==3 { c = $2 + $3
    if (w == "" || $1 < w) w = $1
    if (cpu == "" || c < cpu) cpu = c }
    END { printf "%s %.2f\n", w, cpu }'
}
reset_mirabo() { rm -rf "$home/Log"; }
reset_python() { rm -f "$work/python.csv"; }
reset_fetch() { rm -rf "$fetch_home/Log"; }

# CPU time the host gave to other machines while the sides ran (the steal
# column of /proc/stat): on a shared virtual machine it makes every figure
# of a run slower at once.
steal() { awk '/^cpu /{print $9, $2+$3+$4+$5+$6+$7+$8+$9}' /proc/stat; }
read -r steal0 total0 <<<"$(steal)"
mirabo=$(best_of mirabo "$cli" --home "$home" round)
# The same pages fetched by a script that does nothing else: the round less
# this is the work done after fetching.
fetch=$(best_of fetch "$cli" --home "$fetch_home" run bench/round_fetch_only.pss)
python=$(best_of python /usr/bin/python3 bench/scrape_round_site.py "$base" "$CHANNELS" "$work/python.csv")
read -r steal1 total1 <<<"$(steal)"

# The same records on both sides (the log's escapes undone by `list`).
"$cli" --home "$home" list > "$work/mirabo.tsv"
/usr/bin/python3 - "$work/mirabo.tsv" "$work/python.csv" <<'PY'
import csv, sys
m = {(r["channel_no"], r["start_seconds"], r["end_seconds"], r["title"], r["subtitle"],
      r["genre"], r["subgenre"], r["description"], r["url"])
     for r in csv.DictReader(open(sys.argv[1], encoding="utf-8"), delimiter="\t")}
p = {(r[1], r[4], r[5], r[7], r[8], r[3], r[9], r[10], r[11])
     for r in csv.reader(open(sys.argv[2], encoding="cp932"))}
print("programs: mirabo %d, python %d" % (len(m), len(p)))
if m != p:
    sys.exit("records differ: %d only in mirabo, %d only in python" % (len(m - p), len(p - m)))
print("the same records on both sides")
PY

if [ -n "${KEEP_HOME:-}" ]; then
  mkdir -p "$KEEP_HOME" && cp -r "$home/." "$KEEP_HOME/"
fi

read -r mw mc <<<"$mirabo"
read -r pw pc <<<"$python"
read -r fw fc <<<"$fetch"
bytes=$(du -sb "$work/www" | cut -f1)
echo "server: $server; pages: $((CHANNELS * 7)) ($((bytes / 1048576)) MB); best of $RUNS runs"
awk -v s="$((steal1 - steal0))" -v t="$((total1 - total0))" \
  'BEGIN{printf "stolen by the host during the runs: %.0f%% of CPU time\n", (t > 0 ? 100 * s / t : 0)}'
awk -v bytes="$bytes" -v mw="$mw" -v mc="$mc" -v pw="$pw" -v pc="$pc" -v fw="$fw" -v fc="$fc" 'BEGIN {
  printf "%-28s %8s %8s\n", "", "wall s", "cpu s"
  printf "%-28s %8.3f %8.2f\n", "mirabo-cli round", mw, mc
  printf "%-28s %8.3f %8.2f\n", "python3 urllib + re", pw, pc
  printf "%-28s %8.3f %8.2f\n", "mirabo-cli fetching only", fw, fc
  printf "%-28s %7.1fx %7.1fx\n", "mirabo faster by", pw / mw, pc / (mc > 0 ? mc : 0.01)
  printf "%-28s %8.1f MB/s (wall)\n", "mirabo-cli round", bytes / 1048576 / mw
  printf "%-28s %8.1f MB/s (wall)\n", "mirabo-cli fetching only", bytes / 1048576 / fw
  work = mc - fc
  printf "%-28s %8.2f s CPU, %.1f MB/s\n", "work after fetching", work, bytes / 1048576 / (work > 0 ? work : 0.001)
}'
