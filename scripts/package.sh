#!/usr/bin/env bash
# Builds the Debian package of the system: <build>/package/daverev_<version>_<arch>.deb, with the
# library dependencies computed by dpkg-shlibdeps. Usage: scripts/package.sh [build-folder] (default
# build; configured as scripts/build.sh does when it is not yet). Install it with
#   apt-get install ./build/package/daverev_*.deb
set -euo pipefail
# the build folder as the caller names it, before the folder changes
build=$(realpath -m "${1:-$(dirname "$0")/../build}")
cd "$(dirname "$0")/.."
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/package/daverev_*.deb
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
ls "$build"/package/daverev_*.deb
