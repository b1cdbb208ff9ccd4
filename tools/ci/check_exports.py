#!/usr/bin/env python3
"""Fails when a shared library exports anything beyond what it may.

    check_exports.py LIBRARY [--allow NAME]... [--allow-header HEADER MACRO]...

The exported names are the dynamic symbols `nm -D --defined-only` lists. An
allowed name is given with --allow, or taken from a header: every function
declared after MACRO (the export attribute) in HEADER.
"""
import re
import subprocess
import sys

# Defined by the linker in every shared object; not code of ours.
LINKER_SYMBOLS = {"_edata", "_end", "__bss_start", "_init", "_fini"}


def declared_exports(header, macro):
    # Preprocessor lines (the macro's own definition) and comments left out.
    text = open(header, encoding="utf-8").read()
    text = re.sub(r"/\*.*?\*/|//[^\n]*", "", text, flags=re.S)
    text = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("#"))
    names = set()
    for declaration in re.findall(r"\b" + re.escape(macro) + r"\b([^;{]*)", text):
        # The first identifier followed by '(' that is not the return type of
        # a function returning a function pointer ("void (*name(void))(void)").
        for name in re.findall(r"\b([A-Za-z_]\w*)\s*\(", declaration):
            if name not in ("void", macro):
                names.add(name)
                break
    return names


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    library = argv[1]
    allowed = set()
    i = 2
    while i < len(argv):
        if argv[i] == "--allow" and i + 1 < len(argv):
            allowed.add(argv[i + 1])
            i += 2
        elif argv[i] == "--allow-header" and i + 2 < len(argv):
            found = declared_exports(argv[i + 1], argv[i + 2])
            if not found:
                print("no exports declared with %s in %s" % (argv[i + 2], argv[i + 1]), file=sys.stderr)
                return 2
            allowed |= found
            i += 3
        else:
            print(__doc__, file=sys.stderr)
            return 2
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    exported = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 3:
            exported.add(fields[2].split("@")[0])
    extra = sorted(exported - allowed - LINKER_SYMBOLS)
    missing = sorted(allowed - exported)
    if extra:
        shown = subprocess.run(["c++filt"], input="\n".join(extra[:40]), capture_output=True, text=True).stdout
        print("%s exports %d name(s) it must keep local:\n%s" % (library, len(extra), shown), file=sys.stderr)
    if missing:
        print("%s does not export: %s" % (library, ", ".join(missing)), file=sys.stderr)
    if extra or missing:
        return 1
    print("%s exports exactly its %d allowed name(s)" % (library, len(allowed)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
