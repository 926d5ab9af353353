#!/usr/bin/env bash
# The program started where no display answers: one line on standard error that
# names the display it tried, nothing on standard output, exit status 1, and no
# window system library's abort. Usage: NoDisplay.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A display number no server listens on.
dead=:$((5000 + RANDOM % 1000))
while [ -e "/tmp/.X11-unix/X${dead#:}" ]; do dead=:$((5000 + RANDOM % 1000)); done

check() {  # what, expected text in the line, then the environment and nothing else
  local what=$1 expected=$2
  shift 2
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" LC_ALL=C.UTF-8 "$@" \
    timeout 20 "$program" >"$work/out" 2>"$work/err"
  local status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && [ ! -s "$work/out" ] && grep -qF -- "$expected" "$work/err"; then
    echo "ok   $what: $(cat "$work/err")"
  else
    echo "FAIL $what: status $status, $lines lines on stderr, expected one naming '$expected':"
    sed 's/^/     /' "$work/err" "$work/out"
    failures=$((failures + 1))
  fi
}

check "DISPLAY unset" "DISPLAY не задан"
check "a dead X display" "дисплей X $dead" DISPLAY="$dead"
check "dead X and Wayland displays" "дисплей Wayland $work/wayland-77" DISPLAY="$dead" WAYLAND_DISPLAY=wayland-77
check "xcb asked for, the display dead" "дисплей X $dead" DISPLAY="$dead" QT_QPA_PLATFORM=xcb
check "wayland asked for, no compositor" "дисплей Wayland $work/wayland-0" QT_QPA_PLATFORM=wayland

exit $((failures > 0))
