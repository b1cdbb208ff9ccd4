#!/usr/bin/python3
"""Counts, page by page, what a screen reader meets in the dashboard through the real accessibility bus.

For each person and language it brings up a private desktop (tools/a11y/atspi_session.py: a network
namespace, Xvfb, a session bus with the accessibility bus, the demo service, palvo_dashboard), signs in
through the bus, opens every page of the sidebar in turn (its groups and parents opened first) and reads
the window as a reader is handed it. Per page:

  controls   what takes a press, a choice or text (push buttons, check boxes, fields, tabs, cells, ...)
  nameless   controls without a name
  shared     controls whose role and name another control on screen has too, unless each stands in a row
             of its own (a table row or a list item, which a reader announces with it)
  states     states missing: a control that says open or shut only in its description (no expanded or
             collapsed state), a panel, label or image that offers a press but takes no focus, a progress bar
             without a value, an alert without words, a password field that reads as plain text

  bus_census.py --build build/ci [--people owner,manager,limited] [--languages en,ar] [--pages TEXT,...]
                [--jobs N] [--json FILE] [--detail]

Run from the project's root with Debian's interpreter (/usr/bin/python3, which has pyatspi). Each person
and language runs in a namespace of its own, --jobs of them at once (default 2). --pages keeps only the
pages whose sidebar label holds one of the texts. --detail prints the roles and what each count is made of.
A label that two sidebar rows share is read once, at its first row.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_session as A  # noqa: E402

# Texts of the shell's own table (not in the areas' JSON tables).
SHELL_TEXTS = {
    "en": {"navigation": "Navigation", "expanded": "Expanded", "collapsed": "Collapsed"},
    "ar": {"navigation": "التنقل", "expanded": "مفتوح", "collapsed": "مطوي"},
}
PASSIVE = {"panel", "label", "image", "filler"}


def sidebar_rows(reader, app, nav):
    return [n for n in reader.read(app, sidebar_name=nav, sidebar_only=True)
            if n.in_sidebar and n.role == "push button"]


def says_open_state(node, lang):
    words = SHELL_TEXTS[lang]
    return node.description in (words["expanded"], words["collapsed"])


def shut(node, lang):
    """A sidebar row that hides entries: a shut parent or a group's "N more"."""
    if "collapsed" in node.states:
        return True
    if "expandable" in node.states:
        return "expanded" not in node.states
    return node.description == SHELL_TEXTS[lang]["collapsed"]


# A long group's "N more" row, in every plural form of both languages.
MORE_ROWS = [re.compile(p) for p in (r"\d+ more", r"عنصر آخر", r"عنصران آخران", r"\d+ عناصر أخرى", r"\d+ عنصرًا آخر",
                                       r"\d+ عنصر آخر", r"لا مزيد")]


def more_row(node, texts):
    return any(p.fullmatch(node.name) for p in MORE_ROWS) or node.name == texts.get("nav.showMore", "Show more")


def scroll_sidebar(session, reader, app, nav, steps):
    """Turns the mouse wheel over the sidebar (down for steps > 0): rows out of its view do not show."""
    rows = sidebar_rows(reader, app, nav)
    if not rows:
        return
    x, y = A.Reader.centre(rows[0], reader.at)
    session.xdotool("mousemove", str(x), "450")
    for _ in range(abs(steps)):
        session.xdotool("click", "5" if steps > 0 else "4")
    time.sleep(0.3)


def open_sidebar(session, reader, app, lang, texts):
    """Opens every shut parent and long group, from the top of the sidebar to its end; the names of the
    leaf rows, in sidebar order."""
    nav = SHELL_TEXTS[lang]["navigation"]
    less = texts.get("nav.showLess", "Show less")
    scroll_sidebar(session, reader, app, nav, -60)
    names = []
    for _ in range(40):
        for _ in range(40):
            rows = sidebar_rows(reader, app, nav)
            todo = [r for r in rows if shut(r, lang) or more_row(r, texts)]
            if not todo:
                break
            A.Reader.press(todo[0])
            time.sleep(0.3)
        fresh = [r.name for r in sidebar_rows(reader, app, nav)
                 if not says_open_state(r, lang) and "expandable" not in r.states and r.name != less
                 and not more_row(r, texts) and r.name != texts.get("app.name", "Palvo") and r.name]
        grew = False
        for name in fresh:
            if name not in names:
                names.append(name)
                grew = True
        if not grew:
            break
        scroll_sidebar(session, reader, app, nav, 3)
    return names


def find_row(session, reader, app, nav, label):
    """The sidebar row `label`, scrolled into view."""
    scroll_sidebar(session, reader, app, nav, -60)
    for _ in range(40):
        row = next((r for r in sidebar_rows(reader, app, nav) if r.name == label), None)
        if row is not None:
            return row
        before = [r.name for r in sidebar_rows(reader, app, nav)]
        scroll_sidebar(session, reader, app, nav, 3)
        if [r.name for r in sidebar_rows(reader, app, nav)] == before:
            return None
    return None


def settle(reader, app, label, seconds=40):
    """Reads the page once its sidebar row is selected and two reads a second apart agree."""
    last = None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        nodes = reader.read(app)
        chosen = any(n.role == "push button" and n.name == label and "selected" in n.states for n in nodes)
        shape = (len(nodes), sum(1 for n in nodes if n.role in A.CONTROL_ROLES))
        if chosen and shape == last:
            return nodes
        last = shape if chosen else None
        time.sleep(1.0)
    return reader.read(app)


def census(reader, nodes, lang):
    # A table's cells are controls only where the keyboard stops (a row's first cell).
    controls = [n for n in nodes if n.role in A.CONTROL_ROLES and (n.role != "table cell" or "focusable" in n.states)]
    nameless = [n for n in controls if not n.name]
    by_name = {}
    for n in controls:
        if n.name:
            by_name.setdefault((n.role, n.name), []).append(n)
    shared = []
    for (role, name), group in by_name.items():
        if len(group) < 2:
            continue
        rows = [n.row for n in group]
        if all(r is not None for r in rows) and len(set(rows)) == len(rows):
            continue
        shared.append(f"{role} {name!r} x{len(group)}")
    missing = []
    for n in nodes:
        if n.role in A.CONTROL_ROLES and says_open_state(n, lang) and "expandable" not in n.states:
            missing.append(f"{n.role} {n.name!r}: open or shut only in its description")
        elif n.role in PASSIVE and "focusable" not in n.states and any(
                a.lower() in ("press", "click", "activate") for a in reader.actions(n)):
            missing.append(f"{n.role} {n.name!r}: offers a press but takes no focus")
        elif n.role == "progress bar" and reader.value(n) is None:
            missing.append(f"progress bar {n.name!r}: no value")
        elif n.role == "alert" and not n.name:
            missing.append("alert without words")
    texts_password = {"Password", "كلمة المرور"}
    for n in controls:
        if n.role in ("text", "entry") and n.name in texts_password:
            missing.append(f"{n.role} {n.name!r}: a password that reads as plain text")
    roles = {}
    for n in controls:
        roles[n.role] = roles.get(n.role, 0) + 1
    return {"controls": len(controls), "nameless": len(nameless), "shared": len(shared), "states": len(missing),
            "roles": roles, "detail": {"nameless": [f"{n.role} at {n.index}" for n in nameless], "shared": shared,
                       "states": missing}}


def group_name(node):
    """The name of the nearest named panel, list or tab list above `node` (what a reader says as it enters the
    group a control stands in), or ""."""
    try:
        at = node.obj.parent
        for _ in range(6):
            if at is None:
                return ""
            if at.getRoleName() in ("panel", "list", "page tab list", "grouping") and (at.name or "").strip():
                return at.name.strip()
            at = at.parent
    except Exception:
        pass
    return ""


def bare_names(nodes):
    """Names that say nothing of what their controls act on: one name read by two or more controls of one view (the
    window, or a dialog over it) that do not stand in one row, as a "Revoke" on every device, a "Mark paid" on every
    payslip or two palette entries both "Tills". A row's controls may share a name (a switch and its label); a table's
    cells read their record's own words; the sidebar's rows are read apart; and controls each in a group of its own
    name (a day's "Open" in the group of its day) are told apart by their groups, which a reader says."""
    views, stack = {}, []  # the dialog each control stands in (its index in the read), by the control's index
    for n in nodes:
        while stack and stack[-1][0] >= n.depth:
            stack.pop()
        if n.role == "dialog":
            stack.append((n.depth, n.index))
        views[n.index] = stack[-1][1] if stack else None
    groups = {}
    for n in nodes:
        if n.in_sidebar or n.role not in A.CONTROL_ROLES or n.role == "table cell" or not n.name:
            continue
        groups.setdefault((views.get(n.index), n.name), []).append(n)
    problems = []
    for (_, name), group in groups.items():
        if len(group) < 2:
            continue
        rows = {n.row for n in group}
        if len(rows) == 1 and None not in rows:
            continue
        if len({group_name(n) for n in group}) == len(group):
            continue
        problems.append(f"{len(group)} controls named only {name!r} ("
                        + ", ".join(sorted({n.role for n in group})) + ")")
    return problems


def run_one(args, person, lang):
    session = A.Session()
    try:
        session.start_desktop()
        m = re.match(r"^http://127\.0\.0\.1:(\d+)$", args.base_url)
        code, people = session.start_service(os.path.join(args.build, "app", "demo_service", "palvo_demo_service"),
                                             int(m.group(1)))
        if person not in people:
            raise A.Failure(f"the demo has no person {person!r} (it has {', '.join(sorted(people))})")
        texts = A.load_tables(args.tables)[lang]
        session.start_dashboard(os.path.join(args.build, "host", "palvo_dashboard"), lang)
        reader = A.Reader()
        app = A.wait_for(reader.app, 60)
        if app is None:
            raise A.Failure("the program did not appear on the accessibility bus")
        reader.at.Registry.registerEventListener(lambda event: None, "object:value-changed")
        session.focus_window()
        pages = {}
        pages["sign-in"] = census(reader, A.wait_for(
            lambda: [n for n in reader.read(app) if n.role in A.CONTROL_ROLES] and reader.read(app), 60), lang)
        A.sign_in(session, reader, app, texts, people[person], code)
        names = open_sidebar(session, reader, app, lang, texts)
        if args.pages:
            names = [n for n in names if any(p.lower() in n.lower() for p in args.pages)]
        nav = SHELL_TEXTS[lang]["navigation"]
        for label in names:
            row = find_row(session, reader, app, nav, label)
            if row is None:
                open_sidebar(session, reader, app, lang, texts)
                row = find_row(session, reader, app, nav, label)
            if row is None:
                pages[label] = {"error": "no sidebar row"}
                continue
            A.Reader.press(row)
            pages[label] = census(reader, settle(reader, app, label), lang)
        return pages
    finally:
        session.close()


def child_main(args):
    A.in_private_network("PALVO_CENSUS_NETNS")
    try:
        pages = run_one(args, args.person, args.lang)
    except A.Failure as e:
        print(json.dumps({"error": str(e)}))
        return 1
    print(json.dumps({"pages": pages}, ensure_ascii=False))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/ci")
    parser.add_argument("--base-url", default="http://127.0.0.1:8787")
    parser.add_argument("--tables", default="app")
    parser.add_argument("--people", default="owner,manager,limited")
    parser.add_argument("--languages", default="en,ar")
    parser.add_argument("--pages", default="")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--json")
    parser.add_argument("--detail", action="store_true")
    parser.add_argument("--person", help=argparse.SUPPRESS)
    parser.add_argument("--lang", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.pages = [p for p in args.pages.split(",") if p]
    args.build = os.path.abspath(args.build)
    args.tables = os.path.abspath(args.tables)
    if args.person:
        return child_main(args)

    runs = [(p, l) for p in args.people.split(",") if p for l in args.languages.split(",") if l]
    results, waiting = {}, list(runs)
    running = []
    while waiting or running:
        while waiting and len(running) < max(1, args.jobs):
            person, lang = waiting.pop(0)
            argv = [sys.executable, os.path.abspath(__file__), "--person", person, "--lang", lang,
                    "--build", args.build, "--base-url", args.base_url, "--tables", args.tables,
                    "--pages", ",".join(args.pages)]
            running.append((person, lang, subprocess.Popen(argv, stdout=subprocess.PIPE, text=True)))
        for item in list(running):
            person, lang, proc = item
            if proc.poll() is None:
                continue
            running.remove(item)
            out = proc.stdout.read().strip().splitlines()
            try:
                results[f"{person}/{lang}"] = json.loads(out[-1]) if out else {"error": "no output"}
            except json.JSONDecodeError:
                results[f"{person}/{lang}"] = {"error": out[-1][:300]}
        time.sleep(0.5)

    for key in [f"{p}/{l}" for p, l in runs]:
        result = results.get(key, {})
        print(f"\n## {key}")
        if "error" in result:
            print(f"  could not be read: {result['error']}")
            continue
        print(f"  {'page':40} {'controls':>8} {'nameless':>8} {'shared':>6} {'states':>6}")
        total = [0, 0, 0, 0]
        for page, row in result["pages"].items():
            if "error" in row:
                print(f"  {page[:40]:40} {row['error']}")
                continue
            cells = [row["controls"], row["nameless"], row["shared"], row["states"]]
            total = [a + b for a, b in zip(total, cells)]
            print(f"  {page[:40]:40} {cells[0]:>8} {cells[1]:>8} {cells[2]:>6} {cells[3]:>6}")
            if args.detail:
                print("      roles: " + ", ".join(f"{r} {c}" for r, c in sorted(row["roles"].items(), key=lambda x: -x[1])))
                for kind in ("shared", "states"):
                    for line in row["detail"][kind]:
                        print(f"      {kind}: {line}")
        print(f"  {'all pages':40} {total[0]:>8} {total[1]:>8} {total[2]:>6} {total[3]:>6}")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(results, f, ensure_ascii=False, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
