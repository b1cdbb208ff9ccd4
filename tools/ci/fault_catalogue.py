#!/usr/bin/env python3
"""Makes each fault of the catalogue in a scratch copy of the tree and runs the
tests that must catch it; prints every fault that no test caught.

The catalogue (tools/ci/faults.yaml) holds one-line faults a person would meet:
a figure bound to the wrong field, a press that sends nothing, a failure
hidden. Each names the line as the program has it, the line as the fault
makes it, and the tests that must fail for it (a ctest name pattern). A fault
whose line is no longer in its file is reported as stale: the catalogue is
kept with the code it breaks, never left to pass by missing.

The scratch copy is the tree as it stands, uncommitted changes included,
copied once into --scratch with its own test build (the compiler cache makes
the first build quick after a build of the tree itself). Each fault is made,
what it touches is built again (ninja builds only what changed), its tests
run, and the line put back before the next. It is not part of the test
command: it rebuilds, and each fault's walks take minutes.

  python3 tools/ci/fault_catalogue.py                 every fault
  python3 tools/ci/fault_catalogue.py --only a,b      those faults
  python3 tools/ci/fault_catalogue.py --list          the catalogue, one line a fault

Exit 0 when every fault made fails a test, 1 when one passed or is stale.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

import yaml

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.abspath(os.path.join(HERE, "..", ".."))


def load(path):
    with open(path, encoding="utf-8") as f:
        faults = yaml.safe_load(f)
    seen = set()
    for fault in faults:
        for key in ("id", "file", "from", "to", "tests", "misses"):
            if key not in fault:
                raise SystemExit(f"{path}: the fault {fault.get('id', '?')} has no '{key}'")
        if fault["id"] in seen:
            raise SystemExit(f"{path}: two faults are named {fault['id']}")
        seen.add(fault["id"])
    return faults


def copy_tree(top, scratch):
    """The tracked and the new files of the tree, as they stand, into scratch."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=top, check=True, capture_output=True).stdout.decode().split("\0")
    tree = os.path.join(scratch, "tree")
    wanted = set()
    for rel in filter(None, listed):
        src = os.path.join(top, rel)
        if not os.path.isfile(src):
            continue  # deleted in the work tree
        wanted.add(rel)
        dst = os.path.join(tree, rel)
        if os.path.exists(dst) and same_file(src, dst):
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copy2(src, dst)
    # Files the tree no longer has leave the copy too (a build would still see them).
    for root, dirs, files in os.walk(tree):
        dirs[:] = [d for d in dirs if not (root == tree and d in ("build", ".git"))]
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), tree)
            if rel not in wanted:
                os.remove(os.path.join(root, name))
    return tree


def same_file(a, b):
    sa, sb = os.stat(a), os.stat(b)
    if sa.st_size != sb.st_size:
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def run(cmd, cwd, env, log):
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"\n$ {' '.join(cmd)}\n")
        out.flush()
        return subprocess.run(cmd, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT).returncode


def build(tree, env, jobs, log):
    if run(["cmake", "--preset", "ci", "-DPALVO_QML_CACHEGEN=OFF"], tree, env, log) != 0:
        return False
    return run(["cmake", "--build", "--preset", "ci", "-j", str(jobs)], tree, env, log) == 0


def make_fault(tree, fault):
    """Makes the fault in the copy; gives back the file's text as it was, or None when stale."""
    path = os.path.join(tree, fault["file"])
    if not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if text.count(fault["from"]) != 1:
        return None
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(fault["from"], fault["to"], 1))
    return text


def put_back(tree, fault, text):
    path = os.path.join(tree, fault["file"])
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    # ninja sees a change by its time; the text put back must be newer than the build of the fault.
    now = time.time()
    os.utime(path, (now, now))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--catalogue", default=os.path.join(HERE, "faults.yaml"))
    ap.add_argument("--scratch", default=os.path.join(TOP, "build", "faults"))
    ap.add_argument("--only", default="", help="comma-separated fault ids")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args()

    faults = load(args.catalogue)
    if args.only:
        chosen = set(args.only.split(","))
        unknown = chosen - {f["id"] for f in faults}
        if unknown:
            raise SystemExit(f"no such fault: {', '.join(sorted(unknown))}")
        faults = [f for f in faults if f["id"] in chosen]
    if args.list:
        for f in faults:
            print(f"{f['id']}: {f['file']} | tests {f['tests']}")
        return 0

    os.makedirs(args.scratch, exist_ok=True)
    log = os.path.join(args.scratch, "faults.log")
    open(log, "w").close()
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env.setdefault("CCACHE_DIR", os.path.expanduser("~/.cache/palvo-ccache"))
    env.setdefault("CCACHE_SLOPPINESS", "pch_defines,time_macros")
    tree = copy_tree(TOP, args.scratch)
    env["CCACHE_BASEDIR"] = tree
    env["QML_DISK_CACHE_PATH"] = os.path.join(tree, "build", "ci", "qmlcache")
    print(f"the copy: {tree} (log: {log})", flush=True)
    if not build(tree, env, args.jobs, log):
        print("the copy does not build as it stands; see the log", file=sys.stderr)
        return 1

    passed, stale, caught = [], [], []
    for fault in faults:
        started = time.monotonic()
        text = make_fault(tree, fault)
        if text is None:
            stale.append(fault)
            print(f"STALE  {fault['id']}: its line is not once in {fault['file']}", flush=True)
            continue
        try:
            if not build(tree, env, args.jobs, log):
                # A fault that does not compile is caught by the build, not by a test: the catalogue
                # is meant to hold faults that compile, so it counts as stale.
                stale.append(fault)
                print(f"STALE  {fault['id']}: the fault does not build", flush=True)
                continue
            status = run(["ctest", "--test-dir", os.path.join(tree, "build", "ci"), "-R", fault["tests"],
                          "-j", str(max(2, args.jobs)), "--timeout", "900", "--output-on-failure"],
                         tree, env, log)
            took = time.monotonic() - started
            if status == 0:
                passed.append(fault)
                print(f"PASSED {fault['id']} ({took:.0f} s): no test caught that {fault['misses']}", flush=True)
            else:
                caught.append(fault)
                print(f"caught {fault['id']} ({took:.0f} s)", flush=True)
        finally:
            put_back(tree, fault, text)

    print(f"\n{len(caught)} of {len(faults)} faults caught; {len(passed)} passed; {len(stale)} stale")
    for f in passed:
        print(f"  passed: {f['id']} ({f['file']}): {f['misses']}")
    for f in stale:
        print(f"  stale: {f['id']} ({f['file']})")
    return 0 if not passed and not stale else 1


if __name__ == "__main__":
    sys.exit(main())
