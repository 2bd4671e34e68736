#!/usr/bin/env bash
# Opens every window of the system under a virtual X display and saves one PNG per window into a folder
# (default /tmp/daverev-shots), for looking the layouts over. Usage: scripts/screenshots.sh [folder]
# The main program's windows are opened by the driver dv_screenshots on a fresh demo installation; the
# companion programs are started one by one and their windows grabbed with xdotool and import. Everything
# runs with private configuration, data and runtime folders; nothing of the user's is touched.
# Installs what it needs (the build's packages, xvfb, xdotool, ImageMagick) when missing. Exits non-zero
# when a window could not be shot.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-/tmp/daverev-shots}
build=${DV_BUILD_DIR:-$root/build}

if [ "${DV_SHOTS_INNER:-}" != 1 ]; then
  scripts/install-deps.sh
  # the tools of the screenshots only: command -> Debian package
  missing=()
  for tool in xvfb-run:xvfb xauth:xauth xdotool:xdotool import:imagemagick unshare:util-linux; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool#*:}")
  done
  if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    echo "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
  fi
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" --target dv_screenshots Dirsel_S atiras bezar
  mkdir -p "$out"
  rm -f "$out"/*.png
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/config" "$tmp/data" "$tmp/runtime"
  chmod 700 "$tmp/runtime"
  export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime"
  unset QT_QPA_PLATFORM
  export DV_SHOTS_INNER=1 DV_BUILD_DIR="$build" LANG=${LANG:-C.UTF-8}
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$out"
fi

# inside the virtual display from here on; every window that is not shot makes the exit code 1
failed=0
"$build/tests/system/dv_screenshots" "$out" || failed=1

# Waits for a visible window of the X class, saves it, then ends the program.
shoot_program() {
  local name=$1 class=$2 pid=$3 ids id n=0
  if ids=$(timeout 15 xdotool search --sync --onlyvisible --class "$class" 2>/dev/null); then
    sleep 1
    ids=$(xdotool search --onlyvisible --class "$class" 2>/dev/null || true)
    for id in $ids; do
      n=$((n + 1))
      local file="$out/$name.png"
      [ "$n" -gt 1 ] && file="$out/$name-$n.png"
      if ! import -window "$id" "$file"; then
        echo "NOT SAVED	$file"
        failed=1
        continue
      fi
      printf '%s\t%s\t"%s"\n' "$(basename "$file")" "$class" "$(xdotool getwindowname "$id")"
    done
  else
    echo "NOT SHOWN	$name"
    failed=1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

program=$XDG_DATA_HOME/daverev
(cd "$program" && exec "$build/tools/dirsel/Dirsel_S") &
shoot_program 90-Dirsel_S-TForm1 Dirsel_S $!
(cd "$program" && exec "$build/tools/atiras/atiras") &
shoot_program 91-atiras-TFrmatir atiras $!
# bezar ends every running main program it finds: it runs in a process namespace of its own, so that it
# finds none but its own
unshare -rpf --mount-proc "$build/tools/bezar/bezar" &
shoot_program 92-bezar-TForm1 bezar $!
if [ "$failed" -ne 0 ]; then
  echo "some windows could not be shot" >&2
fi
exit "$failed"
