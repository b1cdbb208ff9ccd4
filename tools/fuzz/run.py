#!/usr/bin/env python3
"""Runs the fuzz targets of a fuzz build and prints one table of what they did.

Reads <build>/fuzz_targets.tsv (written by the build, see cmake/PalvoFuzz.cmake),
runs every target (or those named) for a time and, when asked, up to a number
of executions, a few at once, and prints one line a target: executions,
executions per second, coverage (libFuzzer's covered edges; "-" for a test
build's targets, which run on the small driver without coverage) and failures.
A failure's input is kept under <work>/failures/<target>/ and the exit code is
1. A libFuzzer target's corpus (what it found worth keeping) stays under
<work>/<target>/corpus for the next run; the seeds are copied afresh each run.
"""

import argparse
import hashlib
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

FAILURE_PREFIXES = ("crash-", "leak-", "timeout-", "oom-", "slow-unit-")


def read_manifest(path):
    targets = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, program, seeds, dictionary, flags, kind = (line.split("\t") + [""] * 6)[:6]
            targets.append({
                "name": name,
                "program": program,
                "seeds": [s for s in seeds.split("|") if s],
                "dict": dictionary,
                "flags": flags.split(),
                "kind": kind or "libfuzzer",
            })
    return targets


def copy_seeds(target, seeds_dir):
    if os.path.isdir(seeds_dir):
        shutil.rmtree(seeds_dir)
    os.makedirs(seeds_dir)
    n = 0
    for seed in target["seeds"]:
        files = []
        if os.path.isdir(seed):
            for root, _, names in os.walk(seed):
                files += [os.path.join(root, name) for name in sorted(names)]
        else:
            files.append(seed)
        for path in files:
            n += 1
            shutil.copyfile(path, os.path.join(seeds_dir, f"{n:05d}-{os.path.basename(path)}"))
    if "generated-seeds" in target["flags"]:
        env = dict(os.environ, PALVO_FUZZ_SEED_OUT=seeds_dir)
        subprocess.run([target["program"]], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=600, cwd=seeds_dir)


def run_target(target, args):
    name = target["name"]
    work = os.path.join(args.work, name)
    failures = os.path.join(args.work, "failures", name)
    os.makedirs(failures, exist_ok=True)
    corpus = os.path.join(work, "corpus")
    if args.short:
        corpus = tempfile.mkdtemp(prefix=f"palvo-fuzz-{name}-")
    os.makedirs(corpus, exist_ok=True)
    seeds = os.path.join(work, "seeds")
    result = {"name": name, "executions": 0, "per_second": 0, "coverage": 0, "failures": 0, "note": ""}
    # A target the build has not made (a partial build) is a failure of its
    # row, not of the whole run.
    if not os.access(target["program"], os.X_OK):
        result["failures"] = 1
        result["note"] = f"not built: {target['program']}"
        return result
    try:
        copy_seeds(target, seeds)
    except (OSError, subprocess.SubprocessError) as e:
        result["failures"] = 1
        result["note"] = f"seeds: {e}"
        return result
    if target["kind"] == "driver":
        return run_driver(target, args, work, failures, seeds, result)
    before = set(os.listdir(failures))
    command = [target["program"], corpus, seeds,
               f"-max_total_time={args.seconds}",
               "-print_final_stats=1",
               f"-artifact_prefix={failures}/",
               f"-timeout={args.timeout}",
               "-rss_limit_mb=4096",
               # The targets' own output (a library's log lines) is not the run's.
               "-close_fd_mask=1"]
    if args.runs:
        command.append(f"-runs={args.runs}")
    if target["dict"]:
        command.append(f"-dict={target['dict']}")
    command += [f for f in target["flags"] if f.startswith("-")]
    log_path = os.path.join(work, "log.txt")
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:symbolize=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    started = time.monotonic()
    with open(log_path, "w", encoding="utf-8", errors="replace") as log:
        # In its own folder: whatever a target writes stays there.
        code = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=log, env=env, cwd=work).returncode
    elapsed = max(time.monotonic() - started, 1e-3)
    with open(log_path, encoding="utf-8", errors="replace") as log:
        text = log.read()
    m = re.search(r"stat::number_of_executed_units:\s*(\d+)", text)
    if m:
        result["executions"] = int(m.group(1))
    m = re.search(r"stat::average_exec_per_sec:\s*(\d+)", text)
    result["per_second"] = int(m.group(1)) if m else int(result["executions"] / elapsed)
    covs = re.findall(r"\bcov: (\d+)", text)
    if covs:
        result["coverage"] = int(covs[-1])
    new = [f for f in set(os.listdir(failures)) - before if f.startswith(FAILURE_PREFIXES)]
    result["failures"] = len(new)
    if code != 0 and not new:
        result["failures"] = 1
        result["note"] = f"exit {code}, see {log_path}"
    elif new:
        result["note"] = ", ".join(os.path.join(failures, f) for f in sorted(new))
    if args.short:
        shutil.rmtree(corpus, ignore_errors=True)
    return result


def run_driver(target, args, work, failures, seeds, result):
    """A test build's target: the small driver over the seeds, then mutated copies."""
    last = os.path.join(work, "last-input")
    command = [target["program"], "--seconds", str(args.seconds), "--last", last]
    for flag in target["flags"]:
        if flag.startswith("-max_len="):
            command += ["--max-len", flag.split("=", 1)[1]]
    command.append(seeds)
    log_path = os.path.join(work, "log.txt")
    with open(log_path, "w", encoding="utf-8", errors="replace") as log:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=log, text=True, cwd=work,
                              timeout=args.seconds + 600)
    m = re.search(r"executions: (\d+)", done.stdout)
    result["executions"] = int(m.group(1)) if m else 0
    result["per_second"] = int(result["executions"] / max(args.seconds, 1))
    result["coverage"] = "-"
    if done.returncode != 0 or not m:
        result["failures"] = 1
        kept = os.path.join(failures, "crash-" + hashlib.sha1(open(last, "rb").read()).hexdigest()) \
            if os.path.exists(last) else None
        if kept:
            shutil.copyfile(last, kept)
        result["note"] = f"exit {done.returncode}, see {log_path}" + (f"; input {kept}" if kept else "")
    return result


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--work", help="where corpora, logs and failures go (default <build-dir>/fuzz-runs)")
    ap.add_argument("--seconds", type=int, default=60, help="time each target runs")
    ap.add_argument("--runs", type=int, default=0, help="stop a target after this many executions too")
    ap.add_argument("--parallel", type=int, default=os.cpu_count() or 1, help="targets running at once")
    ap.add_argument("--timeout", type=int, default=30, help="seconds one input may take")
    ap.add_argument("--short", action="store_true", help="a quick run over the seeds: corpora are not kept")
    ap.add_argument("targets", nargs="*", help="target names (default: all)")
    args = ap.parse_args(argv)
    args.work = os.path.abspath(args.work or os.path.join(args.build_dir, "fuzz-runs"))
    manifest = os.path.join(args.build_dir, "fuzz_targets.tsv")
    if not os.path.exists(manifest):
        print(f"fuzz: {manifest} is missing: configure {args.build_dir} with -DPALVO_FUZZ=ON and build "
              "palvo_fuzz_targets, or build a test build", file=sys.stderr)
        return 2
    targets = read_manifest(manifest)
    if args.targets:
        unknown = set(args.targets) - {t["name"] for t in targets}
        if unknown:
            print(f"fuzz: no target named {', '.join(sorted(unknown))}", file=sys.stderr)
            return 2
        targets = [t for t in targets if t["name"] in args.targets]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.parallel)) as pool:
        results = list(pool.map(lambda t: run_target(t, args), targets))
    width = max([len("target")] + [len(r["name"]) for r in results])
    print(f"{'target':<{width}}  {'executions':>12}  {'per second':>10}  {'coverage':>8}  {'failures':>8}")
    for r in results:
        print(f"{r['name']:<{width}}  {r['executions']:>12}  {r['per_second']:>10}  {r['coverage']:>8}  "
              f"{r['failures']:>8}")
    failed = [r for r in results if r["failures"]]
    for r in failed:
        print(f"{r['name']}: {r['note']}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
