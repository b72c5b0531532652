#!/usr/bin/env bash
# Clipping beside its peers, in one run:
#  - STRIP of a 5 MB Shift-JIS listing page against a plain Python strip
#    (re.sub of the tags, html.unescape, measured inside the interpreter on
#    the text already read), `w3m -dump` and `lynx -dump` on the same file,
#    with each side's output size (the tools lay text out, so theirs differ);
#  - clipping 10,000 records out of a generated page with a template against
#    the same extraction in Lua 5.4 (string.find and string.match/gmatch) and
#    in the system Python 3 (re); every side's record count is printed and
#    the script stops when they differ.
# All figures are CPU milliseconds, best of five (ours: Google Benchmark's
# CPU time; the tools: the child's user+system time; Lua and Python: the
# extraction alone, measured inside the interpreter, without reading the
# file).
#
#   bench/clip_vs_peers.sh [build-dir]     (default build/bench)
#
# Needs a build configured with -DMIRABO_BENCH=ON -DCMAKE_BUILD_TYPE=Release,
# and w3m, lynx, lua5.4 (scripts/deps.sh --bench); Python is /usr/bin/python3.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
BIN="$BUILD/bench/bench_clip"
[ -x "$BIN" ] || { echo "missing $BIN: cmake -S . -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_BENCH=ON && cmake --build $BUILD --target bench_clip" >&2; exit 1; }
PY=/usr/bin/python3
for tool in w3m lynx lua5.4 $PY; do
  command -v "$tool" >/dev/null || { echo "$tool missing (scripts/deps.sh --bench)" >&2; exit 1; }
done

export MIRABO_CLIP_PAGE=${TMPDIR:-/tmp}/mirabo_clip_page.html
export MIRABO_CLIP_RECORDS=${TMPDIR:-/tmp}/mirabo_clip_records.html
ours=$("$BIN" --benchmark_format=csv --benchmark_repetitions=5 2>/dev/null)

$PY - "$ours" <<'PY'
import os, resource, subprocess, sys, tempfile

ours_csv = sys.argv[1]
page = os.environ["MIRABO_CLIP_PAGE"]
records = os.environ["MIRABO_CLIP_RECORDS"]

def ours(name):  # best CPU time of the repetitions (ms) and the items counter
    best, items, header = None, None, None
    for line in ours_csv.splitlines():
        cells = [c.strip('"') for c in line.split(",")]
        if cells[0] == "name":
            header = cells
        elif header and cells[0] == name:
            cpu = float(cells[header.index("cpu_time")])  # in the benchmark's unit (ms)
            best = cpu if best is None else min(best, cpu)
            items = int(float(cells[header.index("items")]))
    return best, items

def child_cpu_ms(cmd):  # best user+system time of five runs (ms), output bytes
    best, size = None, 0
    for _ in range(5):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        ms = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000
        best, size = ms if best is None else min(best, ms), len(out)
    return best, size

LUA = r'''
local f = assert(io.open(arg[1], "rb")); local page = f:read("a"); f:close()
local function trim(s) return (s:gsub("^[%c ]+", ""):gsub("[%c ]+$", "")) end
local function by_find()
  local out, pos = {}, 1
  local d1, d2, d3, d4 = '<td class="time">', '</td><td class="title"><a href="', '">', '</a>'
  while true do
    local s1, e1 = page:find(d1, pos, true); if not s1 then break end
    local s2, e2 = page:find(d2, e1 + 1, true); if not s2 then break end
    local s3, e3 = page:find(d3, e2 + 1, true); if not s3 then break end
    local s4, e4 = page:find(d4, e3 + 1, true); if not s4 then break end
    out[#out + 1] = { trim(page:sub(e1 + 1, s2 - 1)), trim(page:sub(e2 + 1, s3 - 1)), trim(page:sub(e3 + 1, s4 - 1)) }
    pos = e4 + 1
  end
  return out
end
local function by_match()
  local out = {}
  for t, l, n in page:gmatch('<td class="time">(.-)</td><td class="title"><a href="(.-)">(.-)</a>') do
    out[#out + 1] = { trim(t), trim(l), trim(n) }
  end
  return out
end
for _, way in ipairs({ { "find", by_find }, { "match", by_match } }) do
  local best, n = math.huge, 0
  for _ = 1, 5 do
    local t0 = os.clock(); n = #way[2](); local t = os.clock() - t0
    if t < best then best = t end
  end
  print(way[1], best * 1000, n)
end
'''

PYRE = r'''
import re, sys, time
page = open(sys.argv[1], "rb").read()
rx = re.compile(rb'<td class="time">(.*?)</td><td class="title"><a href="(.*?)">(.*?)</a>', re.S)
best, n = None, 0
for _ in range(5):
    t0 = time.process_time()
    out = [(a.strip(), b.strip(), c.strip()) for a, b, c in rx.findall(page)]
    t = time.process_time() - t0
    n = len(out)
    best = t if best is None else min(best, t)
print("re", best * 1000, n)
'''

PYSTRIP = r'''
import html, re, sys, time
page = open(sys.argv[1], "rb").read()
tag = re.compile(r"<[^>]*>")
best, size = None, 0
for _ in range(5):
    t0 = time.process_time()
    text = html.unescape(tag.sub("", page.decode("cp932", "replace"))).encode("cp932", "replace")
    t = time.process_time() - t0
    size = len(text)
    best = t if best is None else min(best, t)
print("strip", best * 1000, size)
'''

def run_lines(cmd):
    res = {}
    for line in subprocess.run(cmd, capture_output=True, text=True, check=True).stdout.split("\n"):
        if line.strip():
            name, ms, n = line.split()
            res[name] = (float(ms), int(n))
    return res

with tempfile.NamedTemporaryFile("w", suffix=".lua", delete=False) as f:
    f.write(LUA); lua_file = f.name
with tempfile.NamedTemporaryFile("w", suffix=".py", delete=False) as f:
    f.write(PYRE); py_file = f.name
with tempfile.NamedTemporaryFile("w", suffix=".py", delete=False) as f:
    f.write(PYSTRIP); strip_file = f.name

strip, strip_bytes = ours("strip_5mb")
pystrip = run_lines([sys.executable, strip_file, page])["strip"]
w3m = child_cpu_ms(["w3m", "-dump", "-T", "text/html", "-I", "SJIS", "-O", "SJIS", page])
lynx = child_cpu_ms(["lynx", "-dump", "-nolist", "-force_html", "-assume_charset=shift_jis",
                     "-display_charset=shift_jis", page])
print(f"STRIP of {os.path.getsize(page) / 1048576:.1f} MB (CPU ms, best of 5; ratio = peer / mirabo)")
print(f"  {'mirabo STRIP':<28}{strip:9.1f}   {'':18}output {strip_bytes} bytes")
for name, (ms, size) in [("Python re.sub + unescape", pystrip), ("w3m -dump (process)", w3m),
                         ("lynx -dump (process)", lynx)]:
    print(f"  {name:<28}{ms:9.1f}   ratio {ms / strip:5.1f}x   output {size} bytes")

clip, clip_n = ours("clip_10k")
lua = run_lines(["lua5.4", lua_file, records])
py = run_lines([sys.executable, py_file, records])
print(f"Clip of 10,000 records from {os.path.getsize(records) / 1048576:.1f} MB (CPU ms, best of 5)")
print(f"  {'mirabo clip':<28}{clip:9.2f}   {'':18}{clip_n} records")
for name, (ms, n) in [("Lua string.find", lua["find"]), ("Lua gmatch", lua["match"]),
                      ("Python re", py["re"])]:
    print(f"  {name:<28}{ms:9.2f}   ratio {ms / clip:5.1f}x   {n} records")
    if n != clip_n:
        sys.exit(f"record counts differ: mirabo {clip_n}, {name} {n}")
os.unlink(lua_file); os.unlink(py_file); os.unlink(strip_file)
PY
