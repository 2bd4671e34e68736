#!/usr/bin/env bash
# Time from process start to the main window shown, and peak memory, for daverev beside a minimal Qt
# Widgets program that shows one empty window. Both run offscreen; daverev ends as soon as its main
# window has been activated (DAVEREV_EXIT_WHEN_SHOWN). Usage: startup_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-10}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp"/{config,data,runtime}
chmod 700 "$tmp/runtime"
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=offscreen
export DAVEREV_EXIT_WHEN_SHOWN=1
"$build/app/shell/daverev" >/dev/null 2>&1 # the first start installs; it is not measured
measure() {
  local total=0 peak=0
  for _ in $(seq "$runs"); do
    local t0=$EPOCHREALTIME
    /usr/bin/time -o "$tmp/time" -f "%M" "$@" >/dev/null 2>&1
    local t1=$EPOCHREALTIME
    total=$(echo "$total + $t1 - $t0" | bc -l)
    local kb
    kb=$(tail -1 "$tmp/time")
    (( kb > peak )) && peak=$kb
  done
  echo "$(echo "scale=3; $total / $runs" | bc -l) $peak"
}
read -r dt dm < <(measure "$build/app/shell/daverev")
read -r mt mm < <(measure "$build/bench/startup/bench_minimal_window")
printf '%-28s %10s %12s\n' "program" "start (s)" "peak (KiB)"
printf '%-28s %10s %12s\n' "daverev" "$dt" "$dm"
printf '%-28s %10s %12s\n' "minimal Qt window" "$mt" "$mm"
printf '%-28s %10.2f %12.2f\n' "ratio" "$(echo "$dt / $mt" | bc -l)" "$(echo "$dm / $mm" | bc -l)"
