#!/usr/bin/env python3
"""Runs complexmath_bench and prints, for every routine, the median time of the
checked routine, of its standard counterpart, and their ratio.

Usage: bench/ratios.py [--binary PATH] [--repetitions N] [--min-time SECONDS]
                       [--cpu N] [--no-interleave] [extra benchmark flags...]

Standard library only. Exit status 0 whether or not the goals are met: the table
is the result; a goal that is missed is marked in it.
"""

import argparse
import json
import os
import subprocess
import sys
from pathlib import Path

DEFAULT_BINARY = Path(__file__).resolve().parent.parent / "build/bench/bench/complexmath_bench"

# Routines with a speed goal: the checked routine may take at most this many
# times as long as its standard counterpart.
GOALS = {
    "CAdd": 1.5,
    "CMul": 1.5,
    "CDiv": 1.5,
    "NumberToText": 1.5,
    "TextToNumber": 1.5,
}

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run_benchmark(args, extra):
    command = [
        str(args.binary),
        "--benchmark_format=json",
        f"--benchmark_repetitions={args.repetitions}",
        # libbenchmark 1.7.1 takes a plain number of seconds; "0.2s" is refused.
        f"--benchmark_min_time={args.min_time}",
        "--benchmark_report_aggregates_only=true",
    ]
    if not args.no_interleave:
        # Repetitions of all benchmarks run in random order, so a slow phase of the
        # machine lands on both sides of a pair instead of on one of them.
        command.append("--benchmark_enable_random_interleaving=true")
    command += extra
    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})  # inherited by the benchmark process
    print("running:", " ".join(command), file=sys.stderr)
    result = subprocess.run(command, stdout=subprocess.PIPE, check=True, text=True)
    return json.loads(result.stdout)


def collect(report, statistic):
    """Maps benchmark name (without the aggregate suffix) to its statistic in ns
    of CPU time, in registration order (interleaving shuffles the report)."""
    values = {}
    entries = sorted(report["benchmarks"], key=lambda entry: entry.get("family_index", 0))
    for entry in entries:
        if entry.get("run_type") != "aggregate" or entry.get("aggregate_name") != statistic:
            continue
        if entry.get("error_occurred"):
            continue
        name = entry["run_name"]
        if statistic == "cv":  # a fraction, not a time
            values[name] = entry["cpu_time"]
        else:
            values[name] = entry["cpu_time"] * TO_NS[entry.get("time_unit", "ns")]
    return values


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=Path, default=DEFAULT_BINARY)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--min-time", default="0.2")
    parser.add_argument("--cpu", type=int, default=None, help="pin the run to this CPU")
    parser.add_argument("--no-interleave", action="store_true")
    args, extra = parser.parse_known_args()

    report = run_benchmark(args, extra)
    medians = collect(report, "median")
    variation = collect(report, "cv")

    context = report.get("context", {})
    print(f"# {context.get('host_name', '?')}, {context.get('num_cpus', '?')} CPUs "
          f"at {context.get('mhz_per_cpu', '?')} MHz, library build "
          f"{context.get('library_build_type', '?')}; median of {args.repetitions} "
          f"repetitions, CPU time")

    routines = []
    for name in medians:
        if name.startswith("BM_") and name.endswith("_Checked"):
            routines.append(name[len("BM_"):-len("_Checked")])

    header = f"{'routine':<14} {'checked ns':>11} {'standard ns':>12} {'ratio':>7} {'cv max':>7}  goal"
    print(header)
    print("-" * len(header))
    missed = []
    for routine in routines:
        checked = medians[f"BM_{routine}_Checked"]
        standard = medians.get(f"BM_{routine}_Std")
        if standard is None:
            print(f"{routine:<14} {checked:>11.2f} {'-':>12} {'-':>7}")
            continue
        ratio = checked / standard
        cv = max(variation.get(f"BM_{routine}_Checked", 0.0), variation.get(f"BM_{routine}_Std", 0.0))
        goal = ""
        if routine in GOALS:
            met = ratio <= GOALS[routine]
            goal = f"<= {GOALS[routine]}x {'met' if met else 'MISSED'}"
            if not met:
                missed.append(routine)
        print(f"{routine:<14} {checked:>11.2f} {standard:>12.2f} {ratio:>7.2f} {cv * 100:>6.1f}%  {goal}")

    failed = sorted({entry["run_name"] for entry in report["benchmarks"] if entry.get("error_occurred")})
    for name in failed:
        print(f"{name}: skipped, {next(e.get('error_message', '') for e in report['benchmarks'] if e['run_name'] == name)}")
    for name, value in medians.items():
        if not (name.endswith("_Checked") or name.endswith("_Std")):
            print(f"{name}: {value:.2f} ns (the benchmark loop alone)")
    if missed:
        print("goals missed:", ", ".join(missed))
    else:
        print("all goals met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
