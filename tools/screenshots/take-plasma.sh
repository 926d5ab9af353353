#!/usr/bin/env bash
# take-plasma.sh [DIR]: the README's Plasma screenshots (DIR defaults to docs/),
# plasma-main-window-keypad.png and plasma-plane-window.png, taken from the real
# program under a private headless KWin with XWayland (tests/desktop/plasma.py):
# the Russian layout, real input through KWin, each window with KWin's own frame.
# Build first: cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-docs}")
binary=${BINARY:-build/release/src/ui/complex-calculator}
[ -x "$binary" ] || { echo "take-plasma.sh: $binary is missing; build the release preset first" >&2; exit 1; }
PYTHONDONTWRITEBYTECODE=1 exec /usr/bin/python3 tools/screenshots/take-plasma.py "$(realpath "$binary")" "$out"
