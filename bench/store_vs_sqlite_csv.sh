#!/usr/bin/env bash
# The program store beside its peers on the same 100,000-program workload
# (bench_store.cpp writes it):
#   Add      TDataList::Add of every program (one in ten merges with an
#            earlier airing)  vs  the same rows through the sqlite3 shell:
#            INSERT OR REPLACE into an in-memory table with a unique index on
#            (start, title NOCASE, channel NOCASE)
#   LoadLog  reading TVLog.dat into the store  vs  Python's csv.reader over
#            the same file (CP932)
# Best of three runs each, milliseconds of CPU time (user + system; the
# machine may be shared, and wall time then says little), wall time beside it.
#
#   bench/store_vs_sqlite_csv.sh [build-dir]     (default build/bench)
#
# Needs a build configured with -DMIRABO_BENCH=ON -DCMAKE_BUILD_TYPE=Release,
# the sqlite3 shell and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
BIN="$BUILD/bench/bench_store"
[ -x "$BIN" ] || { echo "missing $BIN: cmake -S . -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRABO_BENCH=ON && cmake --build $BUILD --target bench_store" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 missing (apt-get install sqlite3)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 missing" >&2; exit 1; }

export MIRABO_STORE_DIR=${MIRABO_STORE_DIR:-${TMPDIR:-/tmp}/mirabo_store_bench}
mkdir -p "$MIRABO_STORE_DIR"
WORK=$MIRABO_STORE_DIR/workload.csv
LOG=$MIRABO_STORE_DIR/TVLog.dat

# Ours: best (minimum) real time of three repetitions, per benchmark.
ours_csv=$("$BIN" --benchmark_format=csv --benchmark_repetitions=3 2>/dev/null)
ours_ms() {  # name [column] -> best time in ms over the repetitions (4 cpu, 3 real)
  echo "$ours_csv" | awk -F, -v n="\"$1\"" -v c="${2:-4}" '$1 == n { if (best == "" || $c + 0 < best) best = $c + 0 } END { printf "%.1f", best }'
}

# sqlite3: the rows go into a staging table first (.import), then one
# INSERT OR REPLACE ... SELECT does the keyed insert-or-replace; its own run
# time is what compares with Add. The whole shell run is shown too.
cols="date,chno,channel,genre,start INT,end INT,mark INT,title,subtitle,subgenre,descr,url,extra"
sqlite_run() {
  sqlite3 :memory: <<SQL
CREATE TABLE staging($cols);
CREATE TABLE p(date,chno,channel,genre,start INT,end INT,mark INT,title,subtitle,subgenre,descr,url,extra);
CREATE UNIQUE INDEX k ON p(start, title COLLATE NOCASE, channel COLLATE NOCASE);
.import --csv $WORK staging
.timer on
INSERT OR REPLACE INTO p SELECT * FROM staging;
.timer off
SELECT 'rows', count(*) FROM p;
SQL
}
best_sqlite_insert=999999; best_sqlite_real=0; best_sqlite_all=999999; sqlite_rows=0
for _ in 1 2 3; do
  t0=$(date +%s%N)
  out=$(sqlite_run)
  t1=$(date +%s%N)
  ins=$(echo "$out" | awk '/^Run Time:/ { printf "%d", ($6 + $8) * 1000 }')
  ins_real=$(echo "$out" | awk '/^Run Time:/ { printf "%d", $4 * 1000 }')
  all=$(( (t1 - t0) / 1000000 ))
  sqlite_rows=$(echo "$out" | awk -F'|' '$1 == "rows" { print $2 }')
  (( ins < best_sqlite_insert )) && best_sqlite_insert=$ins && best_sqlite_real=$ins_real
  (( all < best_sqlite_all )) && best_sqlite_all=$all
done

py_ms=$(python3 - "$LOG" <<'PY'
import csv, sys, time
best = None
for _ in range(3):
    t = time.process_time()
    with open(sys.argv[1], encoding="cp932", newline="") as f:
        rows = list(csv.reader(f))
    ms = (time.process_time() - t) * 1000
    best = ms if best is None else min(best, ms)
print(f"{best:.1f} {len(rows)}")
PY
)

load=$(ours_ms BM_LoadLog)
add_best=$(ours_ms BM_Add)
printf '%-44s %10s\n' "workload rows" "$(wc -l < "$WORK")"
printf '%-44s %10s ms cpu  (%s ms wall)\n' "mirabo Add (all rows, merging)" "$add_best" "$(ours_ms BM_Add 3)"
printf '%-44s %10s ms cpu  (%s ms wall; rows kept: %s)\n' "sqlite3 INSERT OR REPLACE ... SELECT" "$best_sqlite_insert" "$best_sqlite_real" "$sqlite_rows"
printf '%-44s %10s ms wall\n' "sqlite3 shell incl. .import" "$best_sqlite_all"
awk -v a="$add_best" -v s="$best_sqlite_insert" 'BEGIN { printf "%-44s %10.2fx\n", "Add speed-up vs sqlite3 insert", s / a }'
printf '%-44s %10s ms cpu  (%s ms wall)\n' "mirabo LoadLog" "$load" "$(ours_ms BM_LoadLog 3)"
printf '%-44s %10s ms cpu  (rows: %s)\n' "python csv.reader, same file" ${py_ms}
awk -v a="$load" -v p="${py_ms% *}" 'BEGIN { printf "%-44s %10.2fx\n", "LoadLog speed-up vs python csv", p / a }'
for b in BM_SaveLog BM_SortTitle BM_ApplyKeywords; do
  printf '%-44s %10s ms cpu  (%s ms wall)\n' "mirabo ${b#BM_}" "$(ours_ms $b)" "$(ours_ms $b 3)"
done
