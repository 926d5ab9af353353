#!/usr/bin/env bash
# An AT-SPI client that fetches all properties of an accessible object at once
# (Properties.GetAll) must not crash the calculator. Runs the program with
# accessibility on, on a private Xvfb, session bus and accessibility bus.
# Usage: AtSpiGetAll.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'kill ${calc:-} ${xvfb:-} ${DBUS_SESSION_BUS_PID:-} 2>/dev/null; rm -rf "$work"' EXIT

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display XDG_RUNTIME_DIR=$work HOME=$work LC_ALL=C.UTF-8
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &

address=""
for _ in $(seq 50); do
  address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress 2>/dev/null | sed -E "s/^\('(.*)',\)$/\1/")
  [ -n "$address" ] && break
  sleep 0.1
done
[ -n "$address" ] || { echo "no accessibility bus"; exit 1; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/log" 2>&1 &
calc=$!

# The program's connection is the one that answers GetChildren on its root.
name=""
for _ in $(seq 100); do
  for n in $(gdbus call --address "$address" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
             --method org.freedesktop.DBus.ListNames 2>/dev/null | grep -o "':1\.[0-9]*'" | tr -d "'"); do
    if timeout 2 gdbus call --address "$address" --dest "$n" --object-path /org/a11y/atspi/accessible/root \
         --method org.a11y.atspi.Accessible.GetChildren 2>/dev/null | grep -Eq 'accessible/[0-9]+'; then
      name=$n
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$name" ] || { echo "the calculator did not appear on the accessibility bus"; exit 1; }

objects="/org/a11y/atspi/accessible/root $(timeout 2 gdbus call --address "$address" --dest "$name" \
  --object-path /org/a11y/atspi/accessible/root --method org.a11y.atspi.Accessible.GetChildren |
  grep -Eo '/org/a11y/atspi/accessible/[0-9]+')"
for path in $objects; do
  timeout 5 gdbus call --address "$address" --dest "$name" --object-path "$path" \
    --method org.freedesktop.DBus.Properties.GetAll org.a11y.atspi.Accessible >/dev/null 2>&1
  if ! kill -0 "$calc" 2>/dev/null; then
    echo "the calculator died on GetAll of $path"
    exit 1
  fi
  # Single properties still work through the guard.
  timeout 5 gdbus call --address "$address" --dest "$name" --object-path "$path" \
    --method org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name | grep -q "Калькулятор" ||
    { echo "Get Name on $path gave no name"; exit 1; }
done
echo "GetAll on $(echo "$objects" | wc -w) objects: the calculator still runs"
