#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need. Idempotent and non-interactive:
# nothing is fetched when every package is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git ccache lld
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libsqlite3-dev sqlite3 libfreexl-dev pxlib-dev libgsf-1-dev
  postgresql libpq-dev
  googletest libgtest-dev libbenchmark-dev
  python3 python3-xlrd poppler-utils xvfb xauth fonts-dejavu-core
  dpkg-dev file desktop-file-utils appstream man-db
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
