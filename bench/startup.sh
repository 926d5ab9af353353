#!/usr/bin/env bash
# Start-up time to the mapped main window and peak memory (VmHWM) of the
# calculator beside the floor window, interleaved runs on a private Xvfb; then
# key plus repaint (bench/key-bench.sh: ui_key_bench on its own private Xvfb with
# openbox). Build first: cmake --preset bench && cmake --build --preset bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/bench}
runs=${RUNS:-20}
tool=../shared/tools/startup-bench
[ -x "$tool" ] || tool=/work/shared/tools/startup-bench

"$tool" -n "$runs" -w 2 \
  -c "calculator: $build/src/ui/complex-calculator" \
  -c "floor: $build/bench/floor-window"
BUILD=$build bench/key-bench.sh
