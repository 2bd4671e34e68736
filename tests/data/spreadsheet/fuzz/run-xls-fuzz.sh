#!/bin/sh
# Runs the .xls reader fuzz target for a while on one core.
#   run-xls-fuzz.sh <fuzz build folder> [seconds=300] [work folder=<build>/xls-fuzz]
# Seeds: the workbooks of the test fixtures (tests/fixtures/xls), the damaged files of the tests, the regression inputs,
# and the raw Workbook streams of the fixtures (which the driver hands to the BIFF parser directly).
# Findings land in <work>/findings (crash-*, timeout-*, leak-*, oom-*); the grown corpus in <work>/corpus.
set -eu
build=${1:?fuzz build folder}
seconds=${2:-300}
work=${3:-$build/xls-fuzz}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/corpus" "$work/seeds" "$work/findings"
cp -f "$here"/../../../fixtures/xls/*.xls "$here"/../damaged/*.xls "$work/seeds/"
if [ -d "$here/../fuzz-regressions" ]; then cp -f "$here"/../fuzz-regressions/* "$work/seeds/"; fi
/usr/bin/python3 - "$work/seeds" <<'PY'
import glob, os, sys
from xlrd import compdoc
for path in glob.glob(os.path.join(sys.argv[1], '*.xls')):
    try:
        doc = compdoc.CompDoc(open(path, 'rb').read())
        stream = doc.get_named_stream('Workbook') or doc.get_named_stream('Book')
    except Exception:
        continue
    if stream:
        open(path + '.biff', 'wb').write(stream)
PY
exec "$build/tests/data/spreadsheet/fuzz/xls_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=131072 -print_final_stats=1 -artifact_prefix="$work/findings/" \
    "$work/corpus" "$work/seeds"
