#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test with private configuration, data and runtime
# folders, so that the tests never see the user's own installation.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
tmp=$(mktemp -d)
# a private PostgreSQL server for the tests of the server back end, stopped at the end
# (a folder of its own: the server's user must reach it when the tests run as root)
pgdir=$(mktemp -d)
pgscript="$PWD/scripts/pg-test-server.sh"
trap '"$pgscript" stop "$pgdir"; rm -rf "$tmp"' EXIT
"$pgscript" start "$pgdir"
# shellcheck disable=SC1091
source "$pgdir/env"
mkdir -p "$tmp/config" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime"
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
# the whole run (no tests chosen) ends with the Debian package installed, used and purged (root only)
if [ $# -eq 0 ]; then
  ../scripts/package-test.sh .
fi
