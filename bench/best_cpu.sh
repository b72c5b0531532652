# Sourced by the peer scripts that time one process against another.
# best OUT COMMAND...: runs COMMAND RUNS times with its output in OUT and
# prints the lowest user+system time and the wall time of that run, in
# seconds. Needs $work (a scratch folder) and $RUNS.
best() {
  local out=$1; shift
  local best="" line
  for _ in $(seq "$RUNS"); do
    local t0=$EPOCHREALTIME
    /usr/bin/time -o "$work/time" -f "%U %S" "$@" > "$out"
    local t1=$EPOCHREALTIME
    line="$(awk '{ printf "%.3f", $1 + $2 }' "$work/time") $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')"
    best=$(printf '%s\n%s\n' "$best" "$line" | awk 'NF == 2' | sort -n | head -1)
  done
  echo "$best"
}

# same_then_report OURS THEIRS OUR_TIMES THEIR_TIMES OUR_LABEL THEIR_LABEL:
# stops when the two output files differ; otherwise prints both best times
# (the "cpu wall" pairs that best printed) and how much faster ours is.
same_then_report() {
  cmp -s "$1" "$2" || { echo "the outputs differ:" >&2; cmp "$1" "$2" >&2 || true; exit 1; }
  echo "the outputs are byte-identical; best of $RUNS runs"
  local mc mw pc pw
  read -r mc mw <<<"$3"; read -r pc pw <<<"$4"
  awk -v mc="$mc" -v mw="$mw" -v pc="$pc" -v pw="$pw" -v ml="$5" -v pl="$6" 'BEGIN {
    printf "%-24s %8s %8s\n", "", "cpu s", "wall s"
    printf "%-24s %8.3f %8.3f\n", ml, mc, mw
    printf "%-24s %8.3f %8.3f\n", pl, pc, pw
    printf "%-24s %7.2fx %7.2fx\n", "mirabo faster by", pc / mc, pw / mw
  }'
}
