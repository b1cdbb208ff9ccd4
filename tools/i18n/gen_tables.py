#!/usr/bin/env python3
"""Build the native translation tables from the data file.

Reads the JSON data file (an array of rows, each {"key", "en", "ar", "origin"}),
refuses a file that breaks the rules the lookup relies on, and writes one C++
source holding both tables behind a perfect hash: a lookup hashes the key once,
reads one slot and compares the key's bytes once.

Usage: gen_tables.py DATA_FILE OUTPUT_CPP
Exit status 0 on success; 1 with one message per fault on standard error when
the data file is refused (nothing is written then).
"""

import json
import re
import sys

MIN_KEY = 6
MAX_KEY = 48
KEY_CHARS = re.compile(r"^[A-Za-z0-9_]+(\.[A-Za-z0-9_]+)+$")
PLACEHOLDER = re.compile(r"\{([A-Za-z0-9_]+)\}")
# Plural categories a form may carry. A form is named "<base>_<category>", or
# "<base>.one"/"<base>.many" for the pairs a caller picks by name.
CATEGORIES = ("zero", "one", "two", "few", "many", "other")
# Forms that English never selects, so only Arabic may hold them.
ARABIC_ONLY_FORMS = ("two", "few", "many")
ORIGINS = ("quoted", "ours")
MEMBERS = {"key", "en", "ar", "origin"}

MASK = (1 << 64) - 1
GOLDEN = 0x9E3779B97F4A7C15
WORD_MUL = 0xFF51AFD7ED558CCD


class Refused(Exception):
    pass


def hash_key(data: bytes) -> int:
    # Eight bytes at a time as little-endian words, the last one zero-padded;
    # the C++ side computes exactly the same.
    h = (len(data) * GOLDEN) & MASK
    for i in range(0, len(data), 8):
        word = int.from_bytes(data[i:i + 8], "little")
        h = ((h ^ word) * WORD_MUL) & MASK
        h ^= h >> 32
    return h


def mix(x: int) -> int:
    # splitmix64 finaliser; the C++ side computes exactly the same.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9 & MASK
    x = (x ^ (x >> 27)) * 0x94D049BB133111EB & MASK
    return x ^ (x >> 31)


def reduce(x: int, n: int) -> int:
    # High half of the 64x64 product: x scaled onto [0, n).
    return (x * n) >> 64


def slot_of(h: int, seed: int, slots: int) -> int:
    return reduce(((h ^ seed) * WORD_MUL) & MASK, slots)


def bucket_of(h: int, buckets: int) -> int:
    return reduce(h, buckets)


def plural_category(key: str):
    """The category a key names as a plural form, or None."""
    for sep in ("_", "."):
        head, dot, tail = key.rpartition(sep)
        if dot and head and tail in CATEGORIES:
            return tail
    return None


def placeholders(text: str) -> set:
    # A value given per language ("{name_en}" in English, "{name_ar}" in Arabic)
    # is one placeholder for the purpose of comparing the two texts.
    names = set()
    for name in PLACEHOLDER.findall(text):
        for suffix in ("_en", "_ar"):
            if name.endswith(suffix) and len(name) > len(suffix):
                name = name[: -len(suffix)] + "_<lang>"
        names.add(name)
    return names


def refuse_duplicate_members(pairs):
    seen = {}
    for name, value in pairs:
        if name in seen:
            raise Refused(f"duplicate member {name!r} in a row")
        seen[name] = value
    return seen


def load(path: str):
    try:
        with open(path, encoding="utf-8") as f:
            rows = json.load(f, object_pairs_hook=refuse_duplicate_members)
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
        raise Refused(f"cannot read {path}: {e}")
    if not isinstance(rows, list):
        raise Refused("the data file must hold a JSON array of rows")
    return rows


def check(rows):
    """Every fault of the data file, as messages; empty when the file is sound."""
    faults = []
    keys = {}
    for i, row in enumerate(rows, start=1):
        where = f"row {i}"
        if not isinstance(row, dict) or set(row) != MEMBERS:
            faults.append(f"{where}: a row must have exactly the members key, en, ar, origin")
            continue
        key, en, ar, origin = row["key"], row["en"], row["ar"], row["origin"]
        if not isinstance(key, str):
            faults.append(f"{where}: the key must be a text")
            continue
        where = f"row {i} ({key!r})"
        if not key.isascii() or not MIN_KEY <= len(key) <= MAX_KEY:
            faults.append(f"{where}: a key must be ASCII of {MIN_KEY} to {MAX_KEY} bytes")
        elif not KEY_CHARS.match(key):
            faults.append(f"{where}: a key is dotted names of letters, digits and '_'")
        if key in keys:
            faults.append(f"{where}: duplicate key, first in row {keys[key]}")
            continue
        keys[key] = i
        if origin not in ORIGINS:
            faults.append(f"{where}: origin must be one of {', '.join(ORIGINS)}")
        for lang, text in (("en", en), ("ar", ar)):
            if text is not None and not isinstance(text, str):
                faults.append(f"{where}: the {lang} text must be a text or null")
            elif text == "":
                faults.append(f"{where}: empty {lang} text")
        if not isinstance(en, (str, type(None))) or not isinstance(ar, (str, type(None))):
            continue
        if ar is None:
            faults.append(f"{where}: key missing from the Arabic table")
            continue
        category = plural_category(key)
        if en is None:
            if category not in ARABIC_ONLY_FORMS or not key.endswith("_" + category):
                faults.append(f"{where}: an Arabic-only key must be a _two, _few or _many form")
            continue
        ph_en, ph_ar = placeholders(en), placeholders(ar)
        if ph_en != ph_ar:
            # A plural form may spell its number out in one language and leave
            # the count placeholder out; nothing else may differ.
            spelled_out = category is not None and len(ph_en ^ ph_ar) == 1 and (
                ph_en <= ph_ar or ph_ar <= ph_en)
            if not spelled_out:
                faults.append(f"{where}: placeholders differ between the languages: "
                              f"en {sorted(ph_en)}, ar {sorted(ph_ar)}")
    # An Arabic-only form serves a base key that both tables hold.
    for row in rows:
        if isinstance(row, dict) and row.get("en") is None and isinstance(row.get("key"), str) \
                and isinstance(row.get("ar"), str):
            base = row["key"].rpartition("_")[0]
            if base not in keys:
                faults.append(f"row {keys.get(row['key'], '?')} ({row['key']!r}): "
                              f"plural form without its base key {base!r}")
    return faults


def perfect_hash(keys):
    """Seeds per bucket so that every key lands in a slot of its own."""
    n = len(keys)
    slots = max(1, n * 5 // 4)
    buckets = max(1, n // 3)
    hashes = {k: hash_key(k.encode()) for k in keys}
    by_bucket = [[] for _ in range(buckets)]
    for k in keys:
        by_bucket[bucket_of(hashes[k], buckets)].append(k)
    order = sorted(range(buckets), key=lambda b: -len(by_bucket[b]))
    taken = [None] * slots
    seeds = [0] * buckets
    for b in order:
        members = by_bucket[b]
        if not members:
            continue
        for attempt in range(1, 1 << 20):
            seed = mix((attempt * GOLDEN) & MASK)
            picked = {slot_of(hashes[k], seed, slots) for k in members}
            if len(picked) == len(members) and all(taken[s] is None for s in picked):
                for k in members:
                    taken[slot_of(hashes[k], seed, slots)] = k
                seeds[b] = seed
                break
        else:
            raise Refused("no perfect hash found")
    return slots, buckets, seeds, taken


def cpp_string(text: str) -> str:
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        if c == '"' or c == "\\":
            out.append("\\" + c)
        elif 0x20 <= b < 0x7F and c != "?":
            out.append(c)
        else:
            out.append(f"\\{b:03o}")
    return '"' + "".join(out) + '"'


def emit(rows, out_path):
    by_key = {r["key"]: r for r in rows}
    keys = sorted(by_key, key=lambda k: k.encode())
    slots, buckets, seeds, taken = perfect_hash(keys)
    en_count = sum(1 for r in rows if r["en"] is not None)

    def size(text):
        n = 0 if text is None else len(text.encode("utf-8"))
        if n > 0xFFFF:
            raise Refused("a text longer than 65535 bytes")
        return n

    # Every text once, back to back; rows refer to them by offset.
    block = bytearray()
    offsets = {}

    def place(text):
        if text is None:
            return 0
        if text not in offsets:
            offsets[text] = len(block)
            block.extend(text.encode("utf-8"))
        return offsets[text]

    row_lines = []
    for k in taken:
        if k is None:
            row_lines.append("    {},")
        else:
            r = by_key[k]
            en, ar = r["en"], r["ar"]
            row_lines.append(
                f"    {{{cpp_string(k)}, {size(k)}, {'true' if en is not None else 'false'}, "
                f"{'true' if ar is not None else 'false'}, {place(en)}u, {place(ar)}u, "
                f"{size(en)}, {size(ar)}}},")
    if len(block) >= 1 << 32:
        raise Refused("the texts exceed 4 GiB")

    lines = [
        "// Generated by tools/i18n/gen_tables.py from the translation data file. Do not edit.",
        '#include "tables.h"',
        "",
        "namespace palvo::i18n::detail {",
        "",
        "namespace {",
        "",
        f"constexpr std::uint64_t kSeeds[{buckets}] = {{",
    ]
    for i in range(0, buckets, 4):
        lines.append("    " + " ".join(f"0x{s:016X}u," for s in seeds[i:i + 4]))
    # The joined text is longer than the 64 KiB literal the standard asks
    # compilers to take; GCC and Clang both take it, and Clang says so unless told.
    lines += ["};", "", "#pragma GCC diagnostic push", '#pragma GCC diagnostic ignored "-Woverlength-strings"',
              f"constexpr char kText[{len(block) + 1}] ="]
    # One literal per text, in block order; the compiler joins them.
    placed = sorted(offsets, key=offsets.get)
    lines += ["    " + cpp_string(t) for t in placed] or ['    ""']
    lines[-1] += ";"
    lines += ["#pragma GCC diagnostic pop"]
    lines += ["", "// Indexed by slot; an empty key marks a free slot.",
              f"constexpr Row kRows[{slots}] = {{"]
    lines += row_lines
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "const Tables kTables{kRows, kSeeds, kText, "
        f"{buckets}u, {slots}u, {len(rows)}u, {en_count}u}};",
        "",
        "}  // namespace palvo::i18n::detail",
        "",
    ]
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main(argv):
    if len(argv) != 3:
        print("usage: gen_tables.py DATA_FILE OUTPUT_CPP", file=sys.stderr)
        return 2
    try:
        rows = load(argv[1])
        faults = check(rows)
        if faults:
            for fault in faults:
                print(f"{argv[1]}: {fault}", file=sys.stderr)
            return 1
        emit(rows, argv[2])
    except Refused as e:
        print(f"{argv[1]}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
