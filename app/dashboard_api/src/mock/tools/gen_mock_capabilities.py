#!/usr/bin/env python3
"""Writes the demo copy of the capability catalogue as C++ rows.

Usage: gen_mock_capabilities.py <capabilities.json> <out.inc>

The catalogue data file is the one source of the capability table; the demo
keeps the same keys, order, areas, tiers, sensitivities, default role kinds
and labels.
"""
import json
import os
import sys

# The catalogue rows' shared helpers live in the repository's tools folder.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), *[".."] * 5, "tools"))
from capability_rows import SENSITIVITY, TIERS, cstr  # noqa: E402


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8") as f:
        caps = json.load(f)["capabilities"]
    if len(caps) != 199 or len({c["key"] for c in caps}) != 199:
        sys.exit("gen_mock_capabilities: expected 199 unique capabilities")
    lines = ["// Generated from the capability catalogue; do not edit."]
    for c in caps:
        roles = ", ".join(cstr(r) for r in c["default_roles"])
        lines.append("{%s, %s, %s, %s, {%s}, {}, %s, %s, %s, %s}," % (
            cstr(c["key"]), cstr(c["area"]), cstr(TIERS[c["tier"]]), cstr(SENSITIVITY[c["data_class"]]), roles,
            cstr(c["label_en"]), cstr(c["label_ar"]), cstr(c.get("legacy_resource")), cstr(c.get("legacy_action"))))
    with open(dst, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
