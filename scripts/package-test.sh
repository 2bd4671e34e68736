#!/usr/bin/env bash
# The Debian package end to end: builds it (scripts/package.sh), installs it into this machine with
# apt-get, runs the installed programs on private folders (daverev-cli init, an explosion and a PDF
# print; the main program to its main window and closed; Dirsel_S started; bezar closing a running main
# program), then purges the package and checks that nothing of it is left outside the user's data.
# Needs root (CI runs as root) and changes the machine's packages: skipped otherwise, and skipped when a
# daverev package is already installed. Usage: scripts/package-test.sh [build-folder]
set -euo pipefail
# the build folder as the caller names it, before the folder changes
build=$(realpath -m "${1:-$(dirname "$0")/../build}")
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "package test skipped: it installs a package and needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' daverev 2>/dev/null | grep -q "install ok installed"; then
  echo "package test skipped: a daverev package is already installed on this machine"
  exit 0
fi

step() { echo "== package test: $*"; }
fail() { echo "package test FAILED: $*" >&2; exit 1; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@"; }

step "building the package"
deb=$(scripts/package.sh "$build" | tail -1)
[ -f "$deb" ] || fail "no package was made"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libgsf-1 qt6-qpa-plugins; do
  grep -q "$dep" <<<"$depends" || fail "the package does not depend on $dep: $depends"
done

tmp=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then apt_get purge daverev >/dev/null 2>&1 || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/runtime
export QT_QPA_PLATFORM=offscreen

# what of the package's paths exists before, and every file named after the programs outside the user's data
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort -u >"$tmp/package-paths"
while read -r p; do [ -e "$p" ] && echo "$p"; done <"$tmp/package-paths" >"$tmp/existed-before" || true
names() { { find /usr /etc /opt /var/lib/dpkg/info -xdev \( -iname '*daverev*' -o -iname 'Dirsel_S*' \) 2>/dev/null || true; } | sort; }
names >"$tmp/names-before"

step "installing $(basename "$deb")"
if ! apt_get install "$deb" >"$tmp/apt.log" 2>&1; then
  apt_get update >/dev/null 2>&1 || true
  apt_get install "$deb" >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log"; fail "apt-get install"; }
fi
installed=1
dpkg -L daverev >"$tmp/package-files"

step "the installed programs find each other"
out=$(/usr/bin/daverev-cli programs) || fail "daverev-cli programs: $out"
for p in daverev daverev-cli Dirsel_S atiras bezar; do
  grep -qxF "$p	/usr/bin/$p" <<<"$out" || fail "$p is not found in the installed layout: $out"
done
grep -qxF "data	/usr/share/daverev" <<<"$out" || fail "the shared data is not found: $out"

step "daverev-cli init, explode, print"
program=$tmp/program
daverev-cli init "$program" || fail "daverev-cli init"
[ -n "$(find "$program/adatok" -maxdepth 1 -iname arlista.db)" ] || fail "init made no price list"
out=$(daverev-cli --program-folder "$program" explode --type 1 --width 800 --height 1200) || fail "explode: $out"
[ "$(wc -l <<<"$out")" -ge 3 ] || fail "explode printed no parts: $out"
daverev-cli --program-folder "$program" print partial --pdf "$tmp/partial.pdf" || fail "print"
[ "$(head -c 5 "$tmp/partial.pdf")" = "%PDF-" ] || fail "print wrote no PDF"
if command -v pdftotext >/dev/null; then
  [ -n "$(pdftotext "$tmp/partial.pdf" - | tr -d '[:space:]')" ] || fail "the PDF holds no text"
fi

step "the main program starts to its main window and closes"
DAVEREV_EXIT_WHEN_SHOWN=1 timeout 120 daverev || fail "daverev did not start and close (exit $?)"
[ -f "$XDG_CONFIG_HOME/daverev/locations.ini" ] || fail "the first start wrote no locations"

step "Dirsel_S starts"
Dirsel_S &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "Dirsel_S ended at once"; }
kill "$pid"
wait "$pid" 2>/dev/null || true

# bezar ends every main program it finds: it runs in a process namespace of its own with one main program
if unshare -pf --mount-proc true 2>/dev/null; then
  step "bezar closes a running main program"
  unshare -pf --mount-proc bash -c '
    daverev & main=$!
    sleep 2
    kill -0 $main 2>/dev/null || { echo "the main program did not keep running"; exit 1; }
    timeout 60 bezar || { echo "bezar failed"; kill -9 $main; exit 1; }
    for i in $(seq 25); do
      state=$(cut -d" " -f3 /proc/$main/stat 2>/dev/null || true)
      [ -z "$state" ] || [ "$state" = Z ] && exit 0
      sleep 0.2
    done
    kill -9 $main; echo "bezar left the main program running"; exit 1' || fail "bezar"
else
  echo "bezar step skipped: no process namespace can be made here"
fi

step "purging the package"
apt_get purge daverev >/dev/null || fail "apt-get purge"
installed=0
status=$(dpkg-query -W -f='${Status}' daverev 2>/dev/null || true)
[ -z "$status" ] || [[ $status == *not-installed ]] || fail "dpkg still holds the package: $status"
left=$(while read -r p; do
  [ -e "$p" ] || [ -L "$p" ] || continue
  grep -qxF "$p" "$tmp/existed-before" || echo "$p"
done <"$tmp/package-files")
[ -z "$left" ] || fail "left behind: $left"
names >"$tmp/names-after"
diff "$tmp/names-before" "$tmp/names-after" >/dev/null || fail "files left: $(comm -13 "$tmp/names-before" "$tmp/names-after")"
[ -f "$program/adatok/tarolo.DB" ] || [ -n "$(find "$program/adatok" -maxdepth 1 -iname tarolo.db)" ] \
  || fail "the user's data went with the package"
step "passed"
