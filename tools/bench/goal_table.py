#!/usr/bin/env python3
"""Print the speed goals' table from the benchmarks' outputs.

Usage: goal_table.py OUTPUT_FILE...

A benchmark states a goal in one tab-separated line (bench/support/goal.h):
    goal <TAB> measure <TAB> anchor <TAB> now <TAB> goal <TAB> met|not met
Benchmarks that print their figures as sentences are read by the patterns
below. A goal whose benchmark printed nothing shows as not measured.
"""

import re
import sys

# (measure, anchor, goal) in the order the table lists them.
GOALS = [
    ("Start to first frame", "an empty Qt Quick window (separate program)", "<= 1.2x"),
    ("Peak memory at first frame", "the same", "<= 2.0x"),
    ("200 stat cards + 200 buttons, creation", "400 plain Rectangle+Text", "<= 3.0x"),
    ("The same page, a scrolling frame", "its floor page (each control one plain box with its texts)", "<= 1.1x"),
    ("10,000 x 8 data table, first frame", "a bare TableView", "<= 1.5x"),
    ("10,000 x 8 data table, scrolling frame", "a bare TableView", "<= 1.5x"),
    ("Items tab with 2,000 items, navigation to its first frame with cards", "a bare frame of the window",
     "<= 33 ms"),
    ("Local till report over a 5,000-order shift", "one raw SQL query", "<= 2.0x"),
    ("Menu export of 2,000 items", "the workbook writer alone (the in-process demo's handlers taken out)", "<= 1.3x"),
    ("Queue drain of 1,000 commands, the core's own CPU share of the wall time", "-", "<= 20%"),
    ("Translation lookup", "std::unordered_map", "<= 1.0x"),
    ("Count editor with 1,500 ingredients, a typed count to the next frame", "-", "< 16 ms"),
    ("Count editor with 1,500 ingredients, an autosave of 20 changed rows", "one read of the stocktake",
     "only the 20 rows sent"),
    ("Profitability ledger with 3,000 rows, first frame with its first page", "a bare frame of the window",
     "<= 16 ms"),
    ("The same ledger, a sort to its frame", "a bare frame of the window", "<= 16 ms"),
    ("The same ledger, a scrolling frame", "a bare frame of the window", "<= 16 ms"),
    ("3,000-row report answer decoded through the generated records", "the JSON reader alone", "<= 2.0x"),
    ("Every page, navigation to its content frame (demo sizes)", "-", "<= 33 ms"),
    ("Memory after the third walk of every page", "after the first walk", "<= 1.05x"),
    ("Every list page at ten times the demo's sizes, navigation to its content frame", "-", "<= 50 ms"),
    ("A tab switch to its content frame", "-", "<= 16 ms"),
    ("Scrolling frame of any list page at ten times the demo's sizes", "-", "<= 16 ms"),
    ("The schedule's week switch with 80 people, to its frame", "a bare frame of the window", "<= 50 ms"),
    ("The floor's drag frame with 300 tables", "the bare grid painted", "<= 16 ms"),
    ("A still sign-in page, the process's CPU (1440x900)", "a still Qt Quick window of that size", "<= 0.5 cores"),
    ("A still home page, the process's CPU (1440x900)", "a still Qt Quick window of that size", "<= 0.25 cores"),
    ("A still list page (the devices), the process's CPU (1440x900)", "a still Qt Quick window of that size",
     "<= 0.25 cores"),
]


def from_sentences(text):
    """Goals read from benchmarks that print sentences: measure -> (now, met)."""
    found = {}
    bare = re.search(r"bare frame of the window: median ([\d.]+) ms", text)
    tab = re.search(r"navigate to the items tab, first frame with its cards: median ([\d.]+) ms", text)
    if tab:
        ms = float(tab.group(1))
        now = f"{ms:.1f} ms" + (f" (bare frame {float(bare.group(1)):.2f} ms)" if bare else "")
        found[GOALS[6][0]] = (now, ms <= 33)
    till = re.search(r"TillReport5000\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)", text)
    if till:
        ledger, raw, ratio = (float(x) for x in till.groups())
        floor = re.search(r"floor: the report's reads alone on raw SQLite, [\d.]+ ms, ([\d.]+) of the raw query", text)
        now = f"{ledger:.2f} vs {raw:.2f} ms, {ratio:.2f}x" + (f" (floor {float(floor.group(1)):.2f}x)" if floor else "")
        found[GOALS[7][0]] = (now, ratio <= 2.0)
    export = re.search(r"medians of \d+ pairs: export ([\d.]+) ms, writer alone ([\d.]+) ms, ratio ([\d.]+), "
                       r"without the demo's handlers ([\d.]+)", text)
    if export:
        # The in-process demo service's handlers (doing the service's part) run inside the export's time: the
        # goal holds what is left without them, the program's; the ratio with them is shown beside it.
        e, w, ratio, own = (float(x) for x in export.groups())
        floor = re.search(r"floor: the writer plus decoding the answers alone, ([\d.]+) of the writer", text)
        named = [f"{ratio:.2f}x with the demo's handlers"]
        named += [f"floor {float(floor.group(1)):.2f}x"] if floor else []
        now = f"{e:.1f} vs {w:.1f} ms, {own:.2f}x without the demo's handlers ({'; '.join(named)})"
        found[GOALS[8][0]] = (now, own <= 1.3)
    drain = re.search(r"drain of \d+ commands: own CPU share ([\d.]+)%", text)
    above = re.search(r"the core's own CPU above the bare client ([\d.]+)%", text)
    if drain:
        share = float(drain.group(1))
        floor = re.search(r"floor of the drain .*own CPU share ([\d.]+)%", text)
        plain = f"{share:.1f}%" + (f" (bare client {float(floor.group(1)):.1f}%)" if floor else "")
        if above:
            # Judged on the CPU the core adds to a bare client's (see bench/sync).
            own = float(above.group(1))
            found[GOALS[9][0]] = (f"{own:.1f}% above a bare client; plain share {plain}", own <= 20)
        else:
            found[GOALS[9][0]] = (plain, share <= 20)
    return found


def main(paths):
    measured = {}
    # The page tables of bench/pages (all pages, the list pages at ten times, the tabs, the list pages'
    # scrolling frames, the floors of the pages and tabs over their bounds), by their first field.
    tables = {"pages": [], "lists": [], "tabs": [], "scroll": [], "floors": []}
    for path in paths:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for line in text.splitlines():
            parts = line.split("\t")
            if len(parts) == 6 and parts[0] == "goal":
                measured[parts[1]] = (parts[3], parts[5] == "met")
            elif len(parts) > 1 and parts[0] in tables:
                tables[parts[0]].append(tuple(parts[1:]))
        for measure, value in from_sentences(text).items():
            measured.setdefault(measure, value)

    print_rows(goal_rows(measured))
    for rows in tables.values():
        if rows:
            # One row a page (or tab), the slowest ten first.
            print()
            print_rows(rows)
    return 0


def goal_rows(measured):
    rows = [("Measure", "Anchor", "Now", "Goal", "Met")]
    for measure, anchor, goal in GOALS:
        if measure in measured:
            now, met = measured[measure]
            rows.append((measure, anchor, now, goal, "yes" if met else "NO"))
        else:
            rows.append((measure, anchor, "not measured", goal, "-"))
    return rows


def print_rows(rows):
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for i, row in enumerate(rows):
        print(" | ".join(cell.ljust(widths[c]) for c, cell in enumerate(row)).rstrip())
        if i == 0:
            print("-+-".join("-" * w for w in widths))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
