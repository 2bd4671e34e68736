#!/usr/bin/env bash
# The installation tree: `cmake --install` into two throw-away prefixes (an /opt-like one and a home
# folder's .local), then from each: the programs find each other and the shared data of their own tree,
# a new installation is built from that tree's demo data, and the desktop entries, the AppStream file and
# the manual page pass their validators.
# Usage: installtree_test.sh BUILD_DIR PROJECT_VERSION
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for prefix in "$tmp/opt/daverev" "$tmp/home/kati/.local"; do
  cmake --install "$build" --prefix "$prefix" >/dev/null
  for p in daverev daverev-cli Dirsel_S atiras bezar; do
    [ -x "$prefix/bin/$p" ] || fail "$prefix/bin/$p is not installed"
  done

  # each tree's programs find that tree, never the build tree
  out=$("$prefix/bin/daverev-cli" programs) || fail "programs from $prefix: $out"
  for p in daverev daverev-cli Dirsel_S atiras bezar; do
    grep -qxF "$p	$prefix/bin/$p" <<<"$out" || fail "$p not found in $prefix: $out"
  done
  grep -qxF "data	$prefix/share/daverev" <<<"$out" || fail "shared data not found in $prefix: $out"

  # a new installation takes the demo data of the tree it was started from
  sed -i 's/^1001;Ablakcentar d.o.o.;/1001;Ablakcentar Opt;/' "$prefix/share/daverev/demo/vevo.csv"
  "$prefix/bin/daverev-cli" init "$tmp/program-$RANDOM" >/dev/null
  "$prefix/bin/daverev-cli" dump vevo | grep -q "^1001;Ablakcentar Opt;" || fail "init did not use $prefix/share/daverev/demo"
done

# desktop integration files as installed
share=$tmp/opt/daverev/share
desktop-file-validate "$share"/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/hu.daverev.daverev.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$share/metainfo/hu.daverev.daverev.metainfo.xml" \
  || fail "the AppStream file names no release $version"
for entry in "$share"/applications/*.desktop; do
  exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$tmp/opt/daverev/bin/$exe" ] || fail "$entry starts $exe, which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "$share/icons/hicolor/$size/apps/$icon.png" ] || fail "icon $icon missing at $size"
  done
  [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "scalable icon $icon missing"
done

# the manual page renders without a warning and lists the commands the program has
page=$share/man/man1/daverev-cli.1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$page" 2>&1 >"$tmp/page.txt") || fail "man: $warnings"
[ -z "$warnings" ] || fail "man page warnings: $warnings"
for command in init explode print programs; do
  grep -qE "^ +$command( |$)" "$tmp/page.txt" || fail "the manual page does not list $command"
done
echo "installation tree OK"
