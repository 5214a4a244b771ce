#!/usr/bin/env python3
"""Compares the benches of two builds: runs each chosen benchmark of the two builds alternately,
several rounds, and prints the median real times and their ratio (after / before).

    python3 bench/compare.py BEFORE_BUILD AFTER_BUILD [--rounds 5] [--bench PROGRAM=FILTER ...]

--bench (repeatable) chooses the benchmarks in place of the default list, e.g.
--bench 'MultiProjectBench=BM_MpStationRun/'. A benchmark's own counters (per plant, memory, cores
busy) are printed as medians too. A benchmark one build does not have is left out of the table.

Each build folder is a Release build with NEBW_BUILD_BENCH=ON (its bench/ folder holds the
programs). Run it on a quiet machine: the benches of the study use every core.
"""

import argparse
import json
import statistics
import subprocess
import sys

# program, benchmark filter (a regular expression matching whole names)
BENCHES = [
    ("StudyBench", "BM_StudyP1812Fine20/workers:8/"),
    ("StudyBench", "BM_StudyP1812Fine20/workers:1/"),
    ("StudyBench", "BM_CoverageWalkCachedFine20/workers:8/"),
    ("StudyBench", "BM_CoverageWalkCachedFine20/workers:1/"),
    ("TerrainBench", "BM_Profile30km$"),
    ("P1812Bench", "BM_P1812PathLoss/p:50$"),
    ("P1812Bench", "BM_P1812PathLoss/p:10$"),
    ("P1812Bench", "BM_P1812BasicLoss/p:50$"),
    ("P1812Bench", "BM_P1812BasicLoss/p:10$"),
]


# The fields every benchmark result has; anything else is a counter of the benchmark's own.
STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
            "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label"}


def run(build, program, pattern):
    """{name: (real ms, cpu ms, {counter: value})} of the matching benchmarks; {} when the build
    has no such program or benchmark."""
    try:
        out = subprocess.run(
            [f"{build}/bench/{program}", f"--benchmark_filter={pattern}", "--benchmark_format=json"],
            check=True, capture_output=True, text=True).stdout
    except (FileNotFoundError, subprocess.CalledProcessError) as error:
        print(f"{build}: {program} {pattern}: {error}", file=sys.stderr)
        return {}
    results = {}
    for b in json.loads(out).get("benchmarks", []):
        if b.get("error_occurred"):
            print(f"{build}: {b['name']}: {b.get('error_message', 'error')}", file=sys.stderr)
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        counters = {k: v for k, v in b.items() if k not in STANDARD and isinstance(v, (int, float))}
        results[b["name"]] = (b["real_time"] * scale, b["cpu_time"] * scale, counters)
    return results


def chosen(choices):
    benches = []
    for choice in choices:
        program, sep, pattern = choice.partition("=")
        if not sep or not program or not pattern:
            raise SystemExit(f"--bench wants PROGRAM=FILTER, not {choice!r}")
        benches.append((program, pattern))
    return benches


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--bench", action="append", default=[], metavar="PROGRAM=FILTER")
    args = parser.parse_args()
    benches = chosen(args.bench) if args.bench else BENCHES

    times = {}  # (name, side) -> [(real ms, cpu ms)]
    names = []
    for _ in range(args.rounds):
        for program, pattern in benches:
            for side, build in (("before", args.before), ("after", args.after)):
                for name, t in run(build, program, pattern).items():
                    if name not in names:
                        names.append(name)
                    times.setdefault((name, side), []).append(t)

    print(f"medians of {args.rounds} alternated runs; real time, and the calling thread's CPU time")
    print(f"{'benchmark':58} {'before':>12} {'after':>12} {'ratio':>7}   {'cpu before':>11} {'cpu after':>10}")
    for name in names:
        before = times.get((name, "before"), [])
        after = times.get((name, "after"), [])
        if not before or not after:
            continue
        b = statistics.median(t[0] for t in before)
        a = statistics.median(t[0] for t in after)
        cb = statistics.median(t[1] for t in before)
        ca = statistics.median(t[1] for t in after)
        unit = "ms" if b >= 1 else "us"
        k = 1 if unit == "ms" else 1e3
        print(f"{name:58} {b * k:10.2f}{unit} {a * k:10.2f}{unit} {a / b:7.3f}   {cb * k:9.2f}{unit} {ca * k:8.2f}{unit}")
        keys = sorted(set(before[0][2]) | set(after[0][2]))
        for key in keys:
            vb = [t[2][key] for t in before if key in t[2]]
            va = [t[2][key] for t in after if key in t[2]]
            mb = f"{statistics.median(vb):12.3f}" if vb else f"{'-':>12}"
            ma = f"{statistics.median(va):12.3f}" if va else f"{'-':>12}"
            print(f"  {key:56} {mb} {ma}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
