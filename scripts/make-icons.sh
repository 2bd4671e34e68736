#!/usr/bin/env bash
# Renders packaging/daverev.svg into the PNG icons of the hicolor theme's usual sizes
# (packaging/icons/<size>/daverev.png), which are kept in the repository so that building needs no
# SVG renderer. Run it after changing the SVG; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "packaging/icons/$size"
  rsvg-convert -w "$size" -h "$size" packaging/daverev.svg -o "packaging/icons/$size/daverev.png"
done
