#!/usr/bin/env bash
# take.sh [DIR]: the README's screenshots (DIR defaults to docs/), taken from the
# real program as a user sees it: build/release/src/ui/complex-calculator on a
# private Xvfb with openbox (scripts/x11/private-x), the Russian keyboard layout,
# driven by real X input (xdotool), each window captured with its window manager's frame (ImageMagick's import). Build first:
# cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
out=$(realpath -m "${1:-docs}")
binary=${BINARY:-build/release/src/ui/complex-calculator}
[ -x "$binary" ] || { echo "take.sh: $binary is missing; build the release preset first" >&2; exit 1; }

# Once more on the private X server, with the window manager and the Russian
# layout, so that the menu's Cyrillic access letters are typed as they stand.
if [ -z "${TAKE_SH_ON_PRIVATE_X:-}" ]; then
  TAKE_SH_ON_PRIVATE_X=1 exec scripts/x11/private-x --wm --layout ru -- "$0" "$out"
fi

mkdir -p "$out"
scratch=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# A throw-away HOME, so no setting of the machine's user reaches the program.
mkdir -p "$scratch/home"
HOME=$scratch/home "$root/$binary" >"$scratch/program.log" 2>&1 &
pid=$!

# The pointer away from every window, so no control is drawn hovered.
xdotool mousemove 1279 1023

# The program's visible top-level windows, one id a line.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort || true; }

# Waits for a visible window of the program that is not among $1 and prints it.
new_window() {
  local known=$1 w
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/program.log" >&2; echo "take.sh: the program ended" >&2; exit 1; }
    for w in $(windows); do
      grep -qx "$w" <<<"$known" || { echo "$w"; return; }
    done
    sleep 0.05
  done
  echo "take.sh: no new window appeared" >&2
  exit 1
}

# The window manager's frame around a client window: its ancestor just below the root.
frame_of() {
  local w=$1 parent rootwin
  rootwin=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while :; do
    parent=$(xwininfo -tree -id "$w" | awk '/Parent window id:/ {print $4}')
    [ "$parent" = "$rootwin" ] && break
    w=$parent
  done
  echo "$w"
}

# Captures the frame of window $1 into $2 once two captures 0.2 s apart agree,
# i.e. the program and the window manager have finished drawing.
capture() {
  local frame previous="" current
  frame=$(frame_of "$1")
  for _ in $(seq 50); do
    sleep 0.2
    current=$(import -window "$frame" ppm:- | md5sum)
    [ "$current" = "$previous" ] && break
    previous=$current
  done
  import -window "$frame" -strip "png:$2"
  echo "take.sh: $2 ($(identify -format '%wx%h' "$2"), frame $frame of window $1)"
}

main=$(new_window "")
xdotool windowactivate --sync "$main"
capture "$main" "$out/main-window.png"

# Alt+К (the key R): the keypad.
xdotool key --clearmodifiers alt+Cyrillic_ka
capture "$main" "$out/main-window-keypad.png"

# 3 into Re (the field with the focus at the start), Tab, 4 into Im; Alt+П (the
# key G): the plane window.
xdotool type --delay 50 3
xdotool key Tab
xdotool type --delay 50 4
known=$(windows)
xdotool key --clearmodifiers alt+Cyrillic_pe
plane=$(new_window "$known")
capture "$plane" "$out/plane-window.png"

# Back to the main window, Alt+Т (the key N): the precision dialog.
xdotool windowactivate --sync "$main"
known=$(windows)
xdotool key --clearmodifiers alt+Cyrillic_te
# Found by its title: a dialog's window may be mapped before its frame is.
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Установки$' | head -1)
capture "$dialog" "$out/precision-dialog.png"
