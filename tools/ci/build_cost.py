#!/usr/bin/env python3
"""What a build cost, read from ninja's log.

    python3 tools/ci/build_cost.py build/ci [--top 20] [--cores 2]

Reads <build dir>/.ninja_log and prints the build's CPU-seconds (the sum of
every step's duration), the most expensive steps with their share of the
whole, the cost per kind of step, and the wall time the same work would take
on a given number of cores.

The durations are wall-clock times of each step, so they count as CPU time only
when every step had a core of its own: measure a cold build (a fresh build
folder, CCACHE_DISABLE=1) with no more jobs than free cores.

ninja appends to its log on every run; for each output the latest line counts,
and the outputs one command wrote together (same start, end and command hash)
count once.
"""

import argparse
import os
import re
import sys
from collections import defaultdict


def read_steps(log_path):
    latest = {}
    with open(log_path, encoding="utf-8", errors="replace") as log:
        header = log.readline()
        if not header.startswith("# ninja log v"):
            raise ValueError(f"{log_path}: not a ninja log (first line {header.strip()!r})")
        for line_number, line in enumerate(log, start=2):
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                raise ValueError(f"{log_path}:{line_number}: expected 5 tab-separated fields")
            start, end, _mtime, output, command_hash = fields[:5]
            latest[output] = (int(start), int(end), command_hash)
    steps = {}
    for output, (start, end, command_hash) in latest.items():
        key = (start, end, command_hash)
        if key in steps:
            steps[key]["outputs"].append(output)
        else:
            steps[key] = {"ms": max(0, end - start), "outputs": [output]}
    return list(steps.values())


KINDS = [
    ("precompiled header", re.compile(r"cmake_pch\.hxx\.(gch|pch)$")),
    ("QML compiled to C++", re.compile(r"(\.qmlcache/|_qmlcache\.dir/).*\.o$")),
    ("moc and rcc output", re.compile(r"(mocs_compilation|qrc_|_autogen/).*\.o$|\.rcc/.*\.o$")),
    ("QML tooling", re.compile(r"(\.qmltypes|\.qmlcache/.*\.cpp|qmllint|_qmltyperegistrations\.cpp|\.rcc/qmlcache/)")),
    ("compile", re.compile(r"\.o$")),
    ("link", re.compile(r"(\.so(\.[0-9.]+)?|\.a|/[^/.]+)$")),
]


def kind_of(output):
    for name, pattern in KINDS:
        if pattern.search(output):
            return name
    return "other"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", help="the build folder holding .ninja_log")
    parser.add_argument("--top", type=int, default=20, help="how many steps to list (default 20)")
    parser.add_argument("--cores", type=int, default=2, help="cores for the wall-time estimate (default 2)")
    args = parser.parse_args(argv)

    log_path = os.path.join(args.build_dir, ".ninja_log")
    try:
        steps = read_steps(log_path)
    except (OSError, ValueError) as error:
        print(f"build_cost: {error}", file=sys.stderr)
        return 1
    if not steps:
        print(f"build_cost: {log_path} records no steps", file=sys.stderr)
        return 1
    if args.top < 0 or args.cores < 1:
        print("build_cost: --top must be 0 or more and --cores 1 or more", file=sys.stderr)
        return 2

    total_ms = sum(step["ms"] for step in steps)
    total_s = total_ms / 1000.0

    def share(ms):
        return 100.0 * ms / total_ms if total_ms else 0.0

    print(f"steps: {len(steps)}")
    print(f"CPU-seconds: {total_s:.0f} ({total_s / 60:.1f} CPU-minutes)")
    print(f"on {args.cores} core{'s' if args.cores != 1 else ''}: about {total_s / args.cores / 60:.1f} minutes")

    ranked = sorted(steps, key=lambda step: step["ms"], reverse=True)[: args.top]
    if ranked:
        print(f"\nthe {len(ranked)} most expensive steps ({share(sum(s['ms'] for s in ranked)):.1f}% of the whole):")
        for step in ranked:
            outputs = step["outputs"]
            name = min(outputs, key=len) + (f" (+{len(outputs) - 1} more)" if len(outputs) > 1 else "")
            print(f"  {step['ms'] / 1000.0:8.1f} s  {share(step['ms']):5.1f}%  {name}")

    by_kind = defaultdict(lambda: [0, 0])
    for step in steps:
        kind = kind_of(min(step["outputs"], key=len))
        by_kind[kind][0] += step["ms"]
        by_kind[kind][1] += 1
    print("\nby kind of step:")
    for kind, (ms, count) in sorted(by_kind.items(), key=lambda item: item[1][0], reverse=True):
        print(f"  {ms / 1000.0:8.0f} s  {share(ms):5.1f}%  {count:5d} steps  {kind}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
