#!/usr/bin/env bash
# Every key of the main window headless (calc_bench's BM_Key/... and BM_Type/...)
# in the default build, where the extended type is the x87 long double
# (build/bench), and in the build with the software type (build/bench-software,
# -DCALC_SOFTWARE_EXTENDED=ON). Builds calc_bench in both where needed, runs the
# two binaries in alternating rounds, and prints for each key in both builds the
# median over the rounds of each round's median press, their ratio, and the
# slowest key of each.
#
# Exit status 1 when a key under the software type takes 20 µs or more (that
# median), 2 when a run fails or a key could not be timed for an unexpected
# reason; keys that open a dialog or a window are listed, not timed.
#
# Usage: bench/software-bench.sh [--rounds N] [--cpu N|none] [--limit-us X]
#   --rounds N   rounds of both binaries, alternating (default 5)
#   --cpu N      pin both to this CPU with taskset (default: the last one); none: no pinning
#   --limit-us X the software type's limit per key (default 20)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
cpu=$(( $(nproc) - 1 ))
limit_us=20
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    --limit-us) limit_us=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

cd "$root"
hardware=build/bench
software=build/bench-software

# A build folder is configured again only when it is missing or holds the other type.
configured_as() {  # folder ON|OFF
  grep -q "^CALC_SOFTWARE_EXTENDED:BOOL=$2\$" "$1/CMakeCache.txt" 2>/dev/null
}
if ! configured_as "$hardware" OFF; then
  if [ -f "$hardware/CMakeCache.txt" ]; then
    cmake --preset bench -DCALC_SOFTWARE_EXTENDED=OFF
  else
    cmake --preset bench
  fi
fi
configured_as "$software" ON || cmake --preset bench -B "$software" -DCALC_SOFTWARE_EXTENDED=ON
cmake --build "$hardware" -j2 --target calc_bench
cmake --build "$software" -j2 --target calc_bench

pin=()
if [ "$cpu" != none ] && command -v taskset >/dev/null; then pin=(taskset -c "$cpu"); fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq 1 "$rounds"); do
  for side in hardware software; do
    folder=$hardware
    [ "$side" = software ] && folder=$software
    echo "round $round of $rounds: $side" >&2
    "${pin[@]}" "$folder/bench/calc_bench" --benchmark_filter='^BM_(Key|Type)/' \
      --benchmark_enable_random_interleaving=true --benchmark_format=json \
      >"$out/$side-$round.json"
  done
done

python3 - "$out" "$rounds" "$limit_us" <<'EOF'
import json
import re
import statistics
import sys
from pathlib import Path

folder, rounds, limit_us = Path(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
presses = 0


def load(side):
    """Name -> (label, [ns of each round]) and name -> error text."""
    times, errors = {}, {}
    global presses
    for round_ in range(1, rounds + 1):
        report = json.loads((folder / f"{side}-{round_}.json").read_text())
        # Registration order, which random interleaving shuffles in the report.
        for entry in sorted(report["benchmarks"], key=lambda e: e.get("family_index", 0)):
            name = re.sub(r"/iterations:\d+|/manual_time", "", entry["run_name"])
            if entry.get("error_occurred"):
                errors[name] = entry.get("error_message", "")
                continue
            # The median press of the run (the press alone, without the untimed
            # restoring); the mean, real_time, also counts presses that were preempted.
            ns = entry["median_ns"]
            presses = entry["iterations"]
            label, values = times.setdefault(name, (entry.get("label", ""), []))
            values.append(ns)
    return {name: (label, statistics.median(values)) for name, (label, values) in times.items()}, errors


hardware, hardware_errors = load("hardware")
software, software_errors = load("software")
names = list(hardware) + [name for name in software if name not in hardware]

print(f"# median over {rounds} alternating rounds of each round's median press ({presses} presses a round);"
      " wall time of the press alone")
header = f"{'key':<26} {'caption':<22} {'hardware ns':>12} {'software ns':>12} {'ratio':>6}"
print(header)
print("-" * len(header))
for name in names:
    label = (hardware.get(name) or software.get(name))[0]
    h = hardware.get(name, (None, None))[1]
    s = software.get(name, (None, None))[1]
    ratio = f"{s / h:6.2f}" if h and s else f"{'-':>6}"
    cell = lambda v: f"{v:12.0f}" if v is not None else f"{'-':>12}"
    mark = "  <-- limit" if s is not None and s >= limit_us * 1000 else ""
    print(f"{name[len('BM_'):]:<26} {label[:22]:<22} {cell(h)} {cell(s)} {ratio}{mark}")

status = 0
for name in sorted(set(hardware_errors) | set(software_errors)):
    reason = hardware_errors.get(name) or software_errors.get(name)
    print(f"{name[len('BM_'):]}: {reason}")
    if not reason.startswith("not timed:"):
        status = 2

floor = "BM_Key/none"
for side, times in (("hardware", hardware), ("software", software)):
    keys = {name: value for name, value in times.items() if name != floor}
    if not keys:
        print(f"{side}: no key was timed")
        status = 2
        continue
    slowest = max(keys, key=lambda name: keys[name][1])
    print(f"slowest key, {side}: {slowest[len('BM_'):]} ({keys[slowest][0]}), {keys[slowest][1] / 1000:.2f} µs"
          + (f"; nothing pressed (the clock alone): {times[floor][1]:.0f} ns" if floor in times else ""))

over = [name for name, (_, ns) in software.items() if ns >= limit_us * 1000]
if over:
    print(f"keys at or above {limit_us:g} µs under the software type: "
          + ", ".join(name[len("BM_"):] for name in over))
    status = max(status, 1)
else:
    print(f"every key under the software type below {limit_us:g} µs")
sys.exit(status)
EOF
