#!/usr/bin/env bash
# Installs what is needed, builds, and starts the main program. Its first start creates the
# installation with the demo data under $XDG_DATA_HOME/daverev.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/app/shell/daverev "$@"
