#!/usr/bin/env bash
# Time from process start to the main window shown, and peak memory, for daverev beside a minimal Qt
# Widgets program that shows one empty window. Both run offscreen; daverev ends as soon as its main
# window has been activated (DAVEREV_EXIT_WHEN_SHOWN), as the user would end it (with its backup), and
# both say when their window was shown: the time is from the process's start to that moment. The
# two programs take turns, so a busy moment of the machine falls on both; the time is the median of
# the runs. A third program, the same empty window linked with every library daverev links, gives the
# floor: what loading those libraries costs before any code of ours runs.
# Usage: startup_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-10}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp"/{config,data,runtime}
chmod 700 "$tmp/runtime"
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=offscreen
export DAVEREV_EXIT_WHEN_SHOWN=1
daverev=$build/app/shell/daverev
minimal=$build/bench/startup/bench_minimal_window
libraries=$build/bench/startup/bench_minimal_window_libraries
"$daverev" >/dev/null 2>&1 # the first start installs; it is not measured

# one run: wall seconds and peak KiB appended to the files named after the program's label
run() {
  local label=$1
  shift
  local t0=${EPOCHREALTIME/[.,]/}
  /usr/bin/time -o "$tmp/time" -f "%M %U %S" "$@" >/dev/null 2>"$tmp/err"
  local shown
  shown=$(awk '/^shown at / { print $3 }' "$tmp/err")
  [[ -n $shown ]] || { echo "startup_bench: $label did not say when it was shown" >&2; exit 1; }
  echo "($shown - $t0) / 1000000" | bc -l >>"$tmp/$label.t"
  tail -1 "$tmp/time" | awk '{ print $1 }' >>"$tmp/$label.m"
  tail -1 "$tmp/time" | awk '{ print $2 + $3 }' >>"$tmp/$label.c"
}
for _ in $(seq "$runs"); do
  run daverev "$daverev"
  run minimal "$minimal"
  run libraries "$libraries"
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peak() { sort -g "$1" | tail -1; }
dt=$(median "$tmp/daverev.t")
mt=$(median "$tmp/minimal.t")
dc=$(median "$tmp/daverev.c")
mc=$(median "$tmp/minimal.c")
dm=$(peak "$tmp/daverev.m")
mm=$(peak "$tmp/minimal.m")
lt=$(median "$tmp/libraries.t")
lm=$(peak "$tmp/libraries.m")
printf '%-28s %10s %12s\n' "program" "start (s)" "peak (KiB)"
printf '%-28s %10.3f %12s\n' "daverev" "$dt" "$dm"
printf '%-28s %10.3f %12s\n' "minimal Qt window" "$mt" "$mm"
printf '%-28s %10.3f %12s\n' "the same, daverev's libraries" "$lt" "$lm"
printf '%-28s %10.2f %12.2f\n' "ratio" "$(echo "$dt / $mt" | bc -l)" "$(echo "$dm / $mm" | bc -l)"
printf 'processor time per start (user + system, median): daverev %s s, minimal Qt window %s s\n' "$dc" "$mc"
# machine-readable lines for bench/run: BENCH, what, ours, baseline, unit, the baseline's name
printf 'BENCH\tstart to main window shown (offscreen, wall time, median of %s)\t%.1f\t%.1f\tms\tminimal Qt window\n' \
  "$runs" "$(echo "$dt * 1000" | bc -l)" "$(echo "$mt * 1000" | bc -l)"
printf 'BENCH\tprocessor time of a start, main window shown and closed (median of %s)\t%.1f\t%.1f\tms\tminimal Qt window\n' \
  "$runs" "$(echo "$dc * 1000" | bc -l)" "$(echo "$mc * 1000" | bc -l)"
printf 'BENCH\tpeak memory at start\t%.1f\t%.1f\tMiB\tminimal Qt window\n' \
  "$(echo "$dm / 1024" | bc -l)" "$(echo "$mm / 1024" | bc -l)"
printf 'BENCH\tfloor: start of the minimal window linked with daverev'"'"'s libraries (median of %s)\t%.1f\t%.1f\tms\tminimal Qt window\n' \
  "$runs" "$(echo "$lt * 1000" | bc -l)" "$(echo "$mt * 1000" | bc -l)"
printf 'BENCH\tfloor: peak memory of the minimal window linked with daverev'"'"'s libraries\t%.1f\t%.1f\tMiB\tminimal Qt window\n' \
  "$(echo "$lm / 1024" | bc -l)" "$(echo "$mm / 1024" | bc -l)"
