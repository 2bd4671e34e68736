#!/bin/sh
# Runs both Paradox reader fuzzers for a while, one after the other, on one core.
#   run-paradox-fuzz.sh <fuzz build folder> [seconds each=300] [work folder=<build>/paradox-fuzz]
# Seeds: the delivery of the test fixtures (tests/fixtures/paradox), the regression inputs, and generated tables with every
# field kind (the mutation fuzzer makes them itself, the libFuzzer target reads them from <work>/generated). Findings: <work>/mutation/{crash,hang}-*.db, <work>/findings/{crash,timeout,leak}-*.
set -eu
build=${1:?fuzz build folder}
seconds=${2:-300}
work=${3:-$build/paradox-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/tests/data/paradox
mkdir -p "$work/corpus" "$work/seeds" "$work/findings" "$work/mutation"
cp -f "$here"/../../fixtures/paradox/*.db "$work/seeds/"
if [ -d "$here/fuzz-regressions" ]; then cp -f "$here"/fuzz-regressions/* "$work/seeds/"; fi
"$bin/dv_paradox_fuzz" -emit "$work/generated"
"$bin/dv_paradox_fuzz" -seconds "$seconds" -timeout 10 -seed "$(date +%s)" -work "$work/mutation" "$work"/seeds/*
if [ -x "$bin/paradox_reader_fuzz" ]; then
  "$bin/paradox_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" "$work/seeds" "$work/generated"
fi
