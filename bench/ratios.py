#!/usr/bin/env python3
"""Runs complexmath_bench and prints, for every routine, the median time of the
checked routine, of its standard counterpart, and their ratio; then, without
goals, each operation of the software extended type beside the x87 long double's.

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

# The pairs of ExtendedBench.cpp: BM_Extended_<operation>_<side>, the slower side
# first. They have no goal: the table says what the software type costs.
EXTENDED_PREFIX = "BM_Extended_"
EXTENDED_SIDES = (("Software", "Hardware"), ("Mpfr", "Glibc"))
EXTENDED_NOTES = {
    "Add": "x + y",
    "Sub": "x - y",
    "Mul": "x * y",
    "Div": "x / y",
    "Sqrt": "RoundedSqrt / std::sqrt",
    "Less": "x < y",
    "Sin": "Rounded(mpfr_sin) / sinl",
    "Exp": "Rounded(mpfr_exp) / expl",
}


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
        if name.startswith(EXTENDED_PREFIX):
            continue
        if not (name.endswith("_Checked") or name.endswith("_Std")):
            print(f"{name}: {value:.2f} ns (the benchmark loop alone)")
    if missed:
        print("goals missed:", ", ".join(missed))
    else:
        print("all goals met")
    print_extended(medians, variation)
    return 0


def print_extended(medians, variation):
    """The software type against the hardware one, operation by operation: both
    medians, their ratio and the difference, which is what one operation of the
    software type adds over the x87 instruction (the loop is the same on both sides).
    Then the functions as the core computes them, through MPFR, against glibc."""
    groups = {sides: [] for sides in EXTENDED_SIDES}
    for name in medians:
        if not name.startswith(EXTENDED_PREFIX):
            continue
        operation, _, side = name[len(EXTENDED_PREFIX):].rpartition("_")
        for slow, fast in EXTENDED_SIDES:
            other = f"{EXTENDED_PREFIX}{operation}_{fast}"
            if side == slow and other in medians:
                groups[(slow, fast)].append((operation, medians[name], medians[other],
                                             max(variation.get(name, 0.0), variation.get(other, 0.0))))
    if not any(groups.values()):
        return
    titles = {
        ("Software", "Hardware"): "software extended type vs x87 long double (no goals)",
        ("Mpfr", "Glibc"): "the functions as the core computes them, through MPFR, vs glibc (no goals)",
    }
    for (slow, fast), rows in groups.items():
        if not rows:
            continue
        print()
        print(titles[(slow, fast)])
        header = (f"{'operation':<10} {slow.lower() + ' ns':>12} {fast.lower() + ' ns':>12} {'ratio':>7} "
                  f"{'extra ns':>9} {'cv max':>7}  what")
        print(header)
        print("-" * len(header))
        for operation, slow_ns, fast_ns, cv in rows:
            note = EXTENDED_NOTES.get(operation, f"{slow} / {fast}")
            print(f"{operation:<10} {slow_ns:>12.2f} {fast_ns:>12.2f} {slow_ns / fast_ns:>7.2f} "
                  f"{slow_ns - fast_ns:>9.2f} {cv * 100:>6.1f}%  {note}")
    singles = {
        "Loop": "the loop alone: two operands loaded, one kept",
        "Add_MpfrBare": "mpfr_add on ready 64-bit variables, no format range, no subnormal rounding",
        "Sin_MpfrBare": "mpfr_sin on ready 64-bit variables, no format range, no subnormal rounding",
    }
    for suffix, text in singles.items():
        value = medians.get(EXTENDED_PREFIX + suffix)
        if value is not None:
            print(f"{EXTENDED_PREFIX + suffix}: {value:.2f} ns ({text})")


if __name__ == "__main__":
    sys.exit(main())
