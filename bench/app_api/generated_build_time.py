#!/usr/bin/env python3
"""Prints how long each generated API translation unit takes to compile.

Reads the build's compile_commands.json, recompiles every source under
app/dashboard_api/generated/src/ with the cache turned off and the object
written to a temporary file, and prints the time per area and in total.
"""

import json
import os
import shlex
import subprocess
import sys
import tempfile
import time


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/ci"
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    marker = os.path.join("app", "dashboard_api", "generated", "src") + os.sep
    samples = marker + "samples" + os.sep
    chosen = sorted((c for c in commands if marker in c["file"] and samples not in c["file"]
                     and not c["file"].endswith("api_samples.cpp")), key=lambda c: c["file"])
    if not chosen:
        print("generated API code: not in this build's compile commands")
        return 0
    env = dict(os.environ, CCACHE_DISABLE="1")
    total = 0.0
    with tempfile.TemporaryDirectory() as tmp:
        for c in chosen:
            args = c["arguments"] if "arguments" in c else shlex.split(c["command"])
            if "-o" in args:
                args[args.index("-o") + 1] = os.path.join(tmp, "out.o")
            args = [a for a in args if not a.endswith("ccache")]
            start = time.monotonic()
            subprocess.run(args, cwd=c["directory"], env=env, check=True)
            took = time.monotonic() - start
            total += took
            print(f"  {os.path.basename(c['file']):28} {took:6.2f} s")
    print(f"generated API code of the organisation and access areas: {total:.2f} s to compile "
          f"({len(chosen)} translation units, one at a time)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
