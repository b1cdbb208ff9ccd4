#!/usr/bin/env python3
"""Fails when a shared library or program is linked against a library that it
must open only when it first needs it.

    check_needed.py FILE --refuse PREFIX [--refuse PREFIX]...

The linked libraries are the NEEDED entries of FILE's dynamic section
(`readelf -d`); an entry starting with a refused PREFIX ("libcurl") fails.
"""
import re
import subprocess
import sys


def needed(path):
    out = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def main(argv):
    if len(argv) < 4 or len(argv) % 2 != 0:
        print(__doc__, file=sys.stderr)
        return 2
    path, refused = argv[1], []
    for flag, value in zip(argv[2::2], argv[3::2]):
        if flag != "--refuse":
            print(__doc__, file=sys.stderr)
            return 2
        refused.append(value)
    libraries = needed(path)
    if not libraries:
        print(f"{path}: no NEEDED entries found (not a dynamic ELF file?)", file=sys.stderr)
        return 1
    bad = [lib for lib in libraries if any(lib.startswith(prefix) for prefix in refused)]
    for lib in bad:
        print(f"{path}: linked against {lib}, which must be opened at its first use instead", file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
