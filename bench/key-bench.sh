#!/usr/bin/env bash
# Key plus repaint (ui_key_bench) on a private Xvfb with openbox, platform xcb.
# Build first: cmake --preset bench && cmake --build --preset bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/bench}
exec scripts/x11/private-x --wm -- "$build/bench/ui_key_bench" "$@"
