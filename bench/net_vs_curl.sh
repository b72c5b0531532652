#!/usr/bin/env bash
# TIEHTTP against the curl command line, and page conversion against iconv.
#  - 200 sequential GETs of a 300 KB page from a local nginx: TIEHTTP
#    (bench_net BM_Get200) vs one curl process given the 200 addresses.
#  - Conversion of a 50 MB EUC-JP and a 50 MB UTF-8 page to CP932, in memory
#    on both sides: convertPage vs iconv(3) in the same harness (bench_net
#    BM_Iconv*, like `iconv -c`), best of REPS (default 5) repetitions, the
#    output sizes compared (the script stops when they differ).
# Needs: ./scripts/deps.sh --bench (nginx-light), manpages-ja, a Release
# build in build/bench (see README; BUILD=dir names another).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/local_nginx.sh
BENCH=${BUILD:-build/bench}/bench/bench_net
[ -x "$BENCH" ] || { echo "build $BENCH first (README: Benchmarks)" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill "$(cat "$work/nginx.pid" 2>/dev/null)" 2>/dev/null || true; rm -rf "$work"' EXIT
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

# Pages: Japanese manual text, 300 KB for the fetches, 50 MB for conversion
# (whole lines, so every file is well-formed in its encoding).
/usr/bin/python3 - "$work" <<'PY'
import glob, gzip, sys
work = sys.argv[1]
lines = []
for name in sorted(glob.glob("/usr/share/man/ja/man1/*.gz")):
    lines += gzip.open(name).read().decode("utf-8", "replace").splitlines(keepends=True)
    if sum(map(len, lines)) > 400000:
        break
text = "".join(lines)
def repeated(size):
    out, total = [], 0
    while total < size:
        for line in lines:
            out.append(line)
            total += len(line.encode())
            if total >= size:
                break
    return "".join(out)
meta = '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=EUC-JP">\n'
import os
os.makedirs(f"{work}/www", exist_ok=True)
open(f"{work}/www/page.html", "wb").write(repeated(300 * 1024).encode())
big = repeated(50 << 20)
open(f"{work}/page.utf8", "wb").write(big.encode())
open(f"{work}/page.euc", "wb").write((meta + big).encode("euc_jp", "replace"))
PY

start_nginx "$work" "$port" "$work/www"
sleep 0.3
url="http://127.0.0.1:$port/page.html"

# Best of three wall-clock runs of a command, in milliseconds.
best_ms() {
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=${EPOCHREALTIME/./}; "$@" > /dev/null; t1=${EPOCHREALTIME/./}
    t=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
args=()
for _ in $(seq 200); do args+=(-o /dev/null "$url"); done
best_curl=$(best_ms curl -s "${args[@]}")

MIRABO_BENCH_URL="$url" MIRABO_BENCH_EUC="$work/page.euc" MIRABO_BENCH_UTF8="$work/page.utf8" \
  "$BENCH" --benchmark_format=json --benchmark_out="$work/bench.json" \
  --benchmark_repetitions="${REPS:-5}" >/dev/null 2>&1

/usr/bin/python3 - "$work/bench.json" "$best_curl" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
runs = {}
for b in data["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault(b["name"].split("/")[0], []).append(b)
def best(name, key="cpu_time"):
    return min(b[key] for b in runs[name])
curl_ms = float(sys.argv[2])
get_ms = best("BM_Get200", "real_time")
exec_ms = best("BM_Execute200", "real_time")
print(f"200 GETs of 300 KB: curl {curl_ms:.1f} ms; TIEHTTP transfer only {exec_ms:.1f} ms "
      f"(ratio {exec_ms / curl_ms:.2f}), with page text conversion {get_ms:.1f} ms (ratio {get_ms / curl_ms:.2f})")
for label, ours_name, theirs_name in (("EUC-JP", "BM_ConvertEucJp", "BM_IconvEucJp"),
                                      ("UTF-8", "BM_ConvertUtf8", "BM_IconvUtf8")):
    ours = max(b["bytes_per_second"] for b in runs[ours_name]) / 1e6
    theirs = max(b["bytes_per_second"] for b in runs[theirs_name]) / 1e6
    ours_out, theirs_out = runs[ours_name][0]["out_bytes"], runs[theirs_name][0]["out_bytes"]
    print(f"{label} -> CP932 in memory: convertPage {ours:.0f} MB/s, iconv(3) {theirs:.0f} MB/s, "
          f"ratio {ours / theirs:.2f} (speed, higher is better); output {ours_out:.0f} / {theirs_out:.0f} bytes")
    if ours_out != theirs_out:
        sys.exit(f"{label}: the outputs differ in size")
PY
