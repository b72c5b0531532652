#!/bin/bash
# Peak resident memory of mirabo-cli on large inputs, as /usr/bin/time
# reports it (maximum resident set size, MB):
#   - list and export-xmltv of a store of 1,000,000 programs (a 120 MB log);
#   - a run that fetches a 63 MiB page from a local server;
#   - SORTCSV of a 32 MiB comma text and STRCONV of a 60 MiB text.
# Give the mirabo-cli to measure (default: the Release build); run it for
# two builds to compare them (default: the benchmark build of the README).
#
#   bench/memory_peaks.sh [path/to/mirabo-cli]
set -euo pipefail

cli=$(realpath "${1:-build/bench/src/cli/mirabo-cli}")
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

home=$work/home
mkdir -p "$home/Log" "$home/libs" "$work/site"

# The store: 1,000,000 programs over 50 channels and 20,000 titles, with
# Japanese texts, in the log's own form (Shift-JIS, CR LF).
python3 - "$home/Log/TVLog.dat" <<'PY'
import sys
start = 1_797_000_000
with open(sys.argv[1], 'wb') as f:
    for i in range(1_000_000):
        ch = i % 50
        s = start + (i // 50) * 1800
        title = f'ドラマ「みらぼ」第{i % 20000}話\\s#{i % 12 + 1}'
        desc = f'番組の説明です。出演者{i % 97}ほか。\\n再放送あり'
        line = (f'2026/12/14,{ch + 1},テレビ{ch},ドラマ,{s},{s + 1800},0,{title},'
                f'副題{i % 7},国内ドラマ,{desc},http://tv.example/p/{i},')
        f.write(line.encode('cp932') + b'\r\n')
PY

peak() {  # label, command...: prints the label and the peak in MB
  local label=$1
  shift
  /usr/bin/time -f '%M' -o "$work/rss" "$@" > /dev/null 2> "$work/stderr" || true
  printf '%-44s %8.1f MB\n' "$label" "$(tail -1 "$work/rss" | awk '{print $1 / 1024}')"
}

peak "list (1,000,000 programs)" "$cli" --home "$home" list
peak "export-xmltv (1,000,000 programs)" "$cli" --home "$home" export-xmltv

# A 63 MiB page of listing-like HTML, served from 127.0.0.1.
python3 - "$work/site/page.html" <<'PY'
import sys
row = '<tr><td class="t">20:00</td><td><a href="/p/1">番組タイトル</a></td></tr>\n'.encode('cp932')
with open(sys.argv[1], 'wb') as f:
    n = 0
    while n < 63 * 1024 * 1024 - len(row):
        f.write(row)
        n += len(row)
PY
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
(cd "$work/site" && exec python3 -m http.server "$port" --bind 127.0.0.1 > /dev/null 2>&1) &
server=$!
for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done

script() {  # name, body: a script file (Shift-JIS) in the work folder
  printf 'SCRIPT %s;\r\nVAR s, i;\r\nBEGIN\r\n%s\r\nEND.\r\n' "$1" "$2" | iconv -f UTF-8 -t CP932 > "$work/$1.pss"
  echo "$work/$1.pss"
}
rm -f "$home/Log/TVLog.dat"
peak "run: GET of a 63 MiB page" "$cli" --home "$home" run \
  "$(script page "  GET('http://127.0.0.1:$port/page.html'); PRINT(LENGTH(\$_));")"
# Texts of 32 and 64 MiB from a 32-byte unit doubled (the last doubling
# reaches the text limit exactly).
doubled() {  # unit, doublings
  echo "  s := '$1'; FOR i := 1 TO $2 DO s := s + s;"
}
peak "run: SORTCSV of a 32 MiB comma text" "$cli" --home "$home" run \
  "$(script sort "$(doubled 'ドラマ,News,映画,anime,天気,Gox,' 20) PRINT(LENGTH(SORTCSV(s)));")"
peak "run: STRCONV(s, 4) of 32 MiB (64 MiB out)" "$cli" --home "$home" run \
  "$(script conv "$(doubled 'abcdefghijklmnopqrstuvwxyz01234 ' 20) PRINT(LENGTH(STRCONV(s, 4)));")"
peak "run: STRCONV(s, 4) of 64 MiB (past the limit)" "$cli" --home "$home" run \
  "$(script conv2 "$(doubled 'abcdefghijklmnopqrstuvwxyz01234 ' 21) PRINT(LENGTH(STRCONV(s, 4)));")"
