#!/usr/bin/env bash
# Renders the committed PNG icons from the scalable one (needs Debian librsvg2-bin);
# the PNGs are committed so the build itself never needs the renderer.
set -euo pipefail
cd "$(dirname "$0")"
id=io.github.complexcalc.complexcalculator
for size in 64 128; do
  rsvg-convert --width "$size" --height "$size" "scalable/$id.svg" --output "${size}x${size}/$id.png"
done
