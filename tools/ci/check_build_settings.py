#!/usr/bin/env python3
"""Fails when a unit was compiled with another value of a build setting than the build's own.

    check_build_settings.py BUILD_DIR [--expect NAME]...

A build setting is a cache variable of BUILD_DIR/CMakeCache.txt that a folder
hands its units as a definition (-DNAME="value"). A folder that reads one
before the folder defining it is configured compiles with an empty value on a
first configure, and with the right one on every configure after it: the
fault shows only in a fresh build folder (every clone, every CI run). Every
definition of compile_commands.json named as a cache variable must therefore
carry the cache's value. Each NAME given with --expect must be handed to at
least one unit, so the check does not pass by finding nothing.
"""
import json
import os
import shlex
import sys


def cache_values(build_dir):
    values = {}
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith(("#", "//")) or "=" not in line:
                continue
            key, value = line.split("=", 1)
            name = key.split(":", 1)[0]
            values[name] = value
    return values


def definitions(command):
    for arg in shlex.split(command):
        if not arg.startswith("-D") or "=" not in arg:
            continue
        name, value = arg[2:].split("=", 1)
        if len(value) >= 2 and value[0] == value[-1] == '"':
            value = value[1:-1]
        yield name, value


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir = argv[1]
    expected = []
    i = 2
    while i < len(argv):
        if argv[i] == "--expect" and i + 1 < len(argv):
            expected.append(argv[i + 1])
            i += 2
        else:
            print(__doc__, file=sys.stderr)
            return 2
    cache = cache_values(build_dir)
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        units = json.load(f)
    wrong = []
    handed = set()
    for unit in units:
        command = unit.get("command") or " ".join(shlex.quote(a) for a in unit.get("arguments", []))
        for name, value in definitions(command):
            if name not in cache:
                continue
            handed.add(name)
            if value != cache[name]:
                source = os.path.relpath(unit["file"], build_dir) if unit["file"].startswith(build_dir) else unit["file"]
                wrong.append(f"{source}: {name}=\"{value}\", but the build's {name} is \"{cache[name]}\"")
    for name in expected:
        if name not in handed:
            wrong.append(f"no unit is compiled with {name}")
    for line in sorted(set(wrong)):
        print(line)
    if wrong:
        print(f"{len(set(wrong))} unit(s) compiled with another value of a build setting than the build's own",
              file=sys.stderr)
        return 1
    print(f"every unit has the build's own {', '.join(sorted(handed)) or 'settings'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
