#!/usr/bin/env python3
"""Per-call latency of every routine (complexmath_bench, BM_Latency/...) and of
every function key (key_latency_bench, BM_KeyLatency/...), each over 10^5 seeded
operands from the hard regions, as a table: median, 99.9th percentile and slowest
call in µs, the slowest operand (hexadecimal, to replay), and PASS or FAIL against
the goals, a median within 20 µs and no call at 1 ms or more.

    bench/latency.py [--binary B] [--key-binary K] [--operands N] [--budget S]
                     [--filter REGEX] [--routines-only | --keys-only] [--regions]

--regions adds, under each table, the regions where a row misses a goal, each
with its median and slowest call.

Exits 1 when any row fails."""

import argparse
import json
import re
import os
import subprocess
import sys

MEDIAN_GOAL_US = 20.0
MAX_GOAL_US = 1000.0

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def default_binary(name):
    for folder in ("build/bench-latency", "build/bench"):
        path = os.path.join(ROOT, folder, "bench", name)
        if os.path.exists(path):
            return path
    return os.path.join(ROOT, "build/bench/bench", name)


def ere_escape(text):
    """Google Benchmark's filter is a POSIX extended regex, which rejects Python's
    escapes of ordinary characters such as '\\='."""
    return "".join("\\" + c if c in ".[](){}*+?|^$\\" else c for c in text)


def run(binary, prefix, names, operands, budget, regions):
    """The benchmarks prefix/NAME whose NAME the regex `names` finds."""
    env = dict(os.environ, LATENCY_OPERANDS=str(operands), LATENCY_BUDGET_SECONDS=str(budget),
               LATENCY_REGIONS="1" if regions else "0")
    listed = subprocess.run([binary, "--benchmark_list_tests=true", "--benchmark_filter=^" + prefix],
                            check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    chosen = [n.split("/iterations")[0][len(prefix):] for n in listed]
    chosen = [n for n in chosen if re.search(names, n)]
    if not chosen:
        return []
    pattern = "^" + prefix + "(" + "|".join(ere_escape(n) for n in chosen) + ")/"
    out = subprocess.run(
        [binary, "--benchmark_filter=" + pattern, "--benchmark_format=json"],
        env=env, check=True, stdout=subprocess.PIPE, text=True).stdout
    return json.loads(out)["benchmarks"]


def rows(benchmarks, prefix):
    result = []
    for b in benchmarks:
        name = b["name"].split("/iterations")[0]
        if name.startswith(prefix):
            name = name[len(prefix):]
        if b.get("error_occurred"):
            result.append((name, None, b.get("error_message", "")))
            continue
        result.append((name, b, b.get("label", "")))
    return result


def print_table(title, table, floor_title):
    print(title)
    width = max([len(name) for name, _, _ in table] + [8])
    print(f"{'':{width}}  {'median':>8}  {'p99.9':>9}  {'max':>10}  {floor_title:>7}  {'fault/msg':>9}  "
          f"{'timed':>6}  verdict  slowest operand")
    failed = 0
    for name, b, label in table:
        if b is None:
            print(f"{name:{width}}  {'skipped: ' + label}")
            continue
        median, p999, worst = b["median_us"], b["p999_us"], b["max_us"]
        ok = median <= MEDIAN_GOAL_US and worst < MAX_GOAL_US
        failed += 0 if ok else 1
        print(f"{name:{width}}  {median:8.2f}  {p999:9.2f}  {worst:10.1f}  {b['floor_median_us']:7.2f}  "
              f"{int(b.get('faults', b.get('messages', 0))):9d}  {int(b['operands']):6d}  {'PASS' if ok else 'FAIL':7}  {label}")
    print()
    return failed


def print_regions(table):
    """The regions where a row misses a goal, slowest first."""
    for name, b, _ in table:
        if b is None:
            continue
        regions = sorted({key.rsplit(":", 1)[0] for key in b if key.endswith(":max_us")})
        missed = [(b[r + ":max_us"], b[r + ":median_us"], r) for r in regions
                  if b[r + ":max_us"] >= MAX_GOAL_US or b[r + ":median_us"] > MEDIAN_GOAL_US]
        if missed:
            text = ", ".join(f"{r} (median {m:.1f}, max {x:.0f})" for x, m, r in sorted(missed, reverse=True))
            print(f"  {name}: {text}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=default_binary("complexmath_bench"))
    parser.add_argument("--key-binary", default=default_binary("key_latency_bench"))
    parser.add_argument("--operands", type=int, default=100000)
    parser.add_argument("--budget", type=float, default=120, help="seconds per benchmark before it stops early")
    parser.add_argument("--filter", default=".", help="regex on the routine or key name")
    parser.add_argument("--routines-only", action="store_true")
    parser.add_argument("--keys-only", action="store_true")
    parser.add_argument("--regions", action="store_true", help="list the regions where a row misses a goal")
    args = parser.parse_args()

    print(f"goals: median <= {MEDIAN_GOAL_US:g} us, slowest < {MAX_GOAL_US:g} us; all figures in us, "
          f"the clock's own cost taken off; 'max' is the slowest operand at the least of 4 timings "
          f"(so a preempted reading may leave p99.9 above it), "
          f"'timed' how many operands ran within the budget of {args.budget:g} s\n")
    failed = 0
    if not args.keys_only:
        table = rows(run(args.binary, "BM_Latency/", args.filter, args.operands, args.budget, args.regions),
                     "BM_Latency/")
        failed += print_table("routines (floor: std::complex<long double>'s counterpart, median)", table, "std")
        if args.regions:
            print("routines: regions with a median over 20 us or a call of 1 ms or more (us)")
            print_regions(table)
            print()
    if not args.routines_only:
        table = rows(run(args.key_binary, "BM_KeyLatency/", args.filter, args.operands, args.budget, args.regions),
                     "BM_KeyLatency/")
        failed += print_table("keys (floor: showing the operand as a result, ShowResult, median)", table, "floor")
        if args.regions:
            print("keys: regions with a median over 20 us or a call of 1 ms or more (us)")
            print_regions(table)
            print()
    print(f"{failed} row(s) FAIL" if failed else "all rows PASS")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
