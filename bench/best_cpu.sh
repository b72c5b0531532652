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
