#!/usr/bin/env python3
"""Runs the end-to-end and area page test programs at several times of day.

The demo follows the real clock, so a test that picks "today's" records can
hold at some hours only. This runs every ctest case of those programs once at
each Cairo wall-clock time given (the Qt tests' `--palvo-cairo-time=HH:MM`,
which moves the program's own clock there; a time may name its day too, as
2027-03-01T12:00, for what only some dates show) and prints a table: each program's
cases passed at each time, and every case that failed with the start of its
output.

    tools/ci/hour_table.py --build build/ci [--jobs 8] [--times 00:30,06:30,...] [--only REGEX]
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

DEFAULT_TIMES = "00:30,06:30,09:00,10:30,12:00,14:00,18:00,22:30"
# The programs whose demo runs a business day: every end-to-end program and
# every area's page tests.
PROGRAM = re.compile(r"(_e2e(_test)?|^palvo_dashboard_[a-z_]+_test)$")


def listing(build):
    return json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                     check=True, capture_output=True, text=True).stdout)["tests"]


def set_up_fixtures(build):
    """Runs the tests that set up a fixture (a locale made for a walk), as ctest would first."""
    names = [t["name"] for t in listing(build)
             if any(p["name"] == "FIXTURES_SETUP" for p in t.get("properties", []))]
    if names:
        subprocess.run(["ctest", "--test-dir", build, "-R", "^(" + "|".join(map(re.escape, names)) + ")$"],
                       check=True, capture_output=True)


def cases(build, only):
    for test in listing(build):
        command = test.get("command") or []
        if not command or test["name"].endswith(".at_second_hour"):
            continue
        program = os.path.basename(command[0])
        if not PROGRAM.search(program) or (only and not re.search(only, test["name"])):
            continue
        env = dict(os.environ)
        workdir = build
        for prop in test.get("properties", []):
            if prop["name"] == "ENVIRONMENT":
                for item in prop["value"]:
                    key, _, value = item.partition("=")
                    env[key] = value
            elif prop["name"] == "WORKING_DIRECTORY":
                workdir = prop["value"]
        yield program, test["name"], command, env, workdir


def run(case, hour, timeout):
    program, name, command, env, workdir = case
    env = dict(env, QT_QPA_PLATFORM="offscreen")
    try:
        done = subprocess.run(command + [f"--palvo-cairo-time={hour}"], cwd=workdir, env=env,
                              capture_output=True, text=True, timeout=timeout)
        ok, out = done.returncode == 0, done.stdout + done.stderr
    except subprocess.TimeoutExpired as e:
        ok, out = False, f"timed out after {timeout} s\n" + (e.stdout or b"").decode(errors="replace")[-2000:]
    return program, name, hour, ok, out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/ci")
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--times", default=DEFAULT_TIMES)
    parser.add_argument("--timeout", type=int, default=900)
    parser.add_argument("--only", help="a regular expression the case names must match")
    args = parser.parse_args()
    hours = args.times.split(",")
    set_up_fixtures(args.build)
    todo = list(cases(args.build, args.only))
    if not todo:
        sys.exit("no end-to-end or page test programs found under " + args.build)

    passed = defaultdict(int)
    total = defaultdict(int)
    failures = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(run, case, hour, args.timeout) for hour in hours for case in todo]
        for future in concurrent.futures.as_completed(futures):
            program, name, hour, ok, out = future.result()
            total[program, hour] += 1
            passed[program, hour] += ok
            if not ok:
                failures.append((hour, name, out))
                print(f"FAILED at {hour}: {name}", file=sys.stderr, flush=True)

    programs = sorted({p for p, _ in total})
    print("| program | " + " | ".join(hours) + " |")
    print("|---|" + "---|" * len(hours))
    for program in programs:
        cells = [f"{passed[program, h]}/{total[program, h]}" for h in hours]
        print(f"| {program} | " + " | ".join(cells) + " |")
    for hour, name, out in sorted(failures):
        # gtest's own lines of a failure (a test named for what it fails at is no failure).
        lines = [l for l in out.splitlines()
                 if re.search(r":\d+: Failure$|^\[  FAILED  \]|^Expected|^  Actual|^Value of|^Which is", l)]
        print(f"\n## {name} at {hour}\n" + "\n".join(lines[:12] or out.splitlines()[-12:]))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
