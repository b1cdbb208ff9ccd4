#!/usr/bin/python3
"""Counts the keys a keyboard user presses to reach and start five tasks of the dashboard, through the real program.

On a private desktop (tools/a11y/atspi_session.py) the keyboard alone, as a person who does not use a mouse:

  sign in             from the program's start: to the e-mail field, typed, Tab, the code typed, Enter
  add a customer      from the home page: the palette (Ctrl+K, the page's name, Enter), then Tab to "Add customer"
  make a discount     likewise to the discounts page's "New discount"
  approve a request   likewise to the approvals page's first "Approve"
  export a report     likewise to the financial report's "Export"

and presses the control that starts the task. Keys are counted as pressed (each Tab, Enter, Ctrl+K); the text
typed counts as its characters, shown apart. The focus is read from the bus after every key.

  keyboard_tasks.py --build build/ci [--language en] [--tables app]

Run from the project's root with Debian's interpreter (/usr/bin/python3).
"""

import argparse
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_session as A  # noqa: E402

LIMIT = 150


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/ci")
    parser.add_argument("--base-url", default="http://127.0.0.1:8787")
    parser.add_argument("--tables", default="app")
    parser.add_argument("--language", default="en")
    args = parser.parse_args()
    A.in_private_network("PALVO_KEYS_NETNS")
    t = A.load_tables(os.path.abspath(args.tables))[args.language]
    session = A.Session()
    try:
        session.start_desktop()
        code, people = session.start_service(os.path.join(args.build, "app", "demo_service", "palvo_demo_service"),
                                             int(re.match(r".*:(\d+)$", args.base_url).group(1)))
        session.start_dashboard(os.path.join(args.build, "host", "palvo_dashboard"), args.language)
        reader = A.Reader()
        app = A.wait_for(reader.app, 60)
        A.wait_for(lambda: any(n.role == "push button" and n.name == t["auth.signIn"] for n in reader.read(app)), 60)
        session.focus_window()
        tracker = A.FocusTracker(reader)
        for n in reader.read(app, everything=True):
            if "focused" in n.states:
                tracker.focused = n.obj
        keys = [0]

        def press(*names):
            for name in names:
                before = tracker.focused
                session.keys(name)
                keys[0] += 1
                # The focus moves, or the program has had the key (a moment when it moves nowhere).
                A.wait_for(lambda: tracker.pump() or tracker.focused != before, 3, 0.1)

        def tab_to(wanted):
            for _ in range(LIMIT):
                n = tracker.now()
                if n and wanted(n):
                    return True
                press("Tab")
            return False

        results = []
        # Sign in.
        keys[0] = 0
        ok = tab_to(lambda n: n[0] == "text" and n[1] == t["auth.email"])
        session.type_text(people["owner"])
        press("Tab")
        session.type_text(code)
        press("Return")
        signed = A.wait_for(lambda: any(x.name == t["nav.dashboard"] and "selected" in x.states
                                        for x in reader.read(app)), 60)
        results.append(("sign in", keys[0], len(people["owner"]) + len(code), ok and bool(signed)))
        tasks = [
            ("add a customer", "customers", t.get("nav.customers", "Customers"), t.get("customers.add", "Add customer")),
            ("make a discount", "discounts", t.get("nav.discounts", "Discounts"), t.get("discounts.new", "New discount")),
            ("approve a request", "approvals", t.get("nav.approvals", "Approvals"), t.get("common.approve", "Approve")),
            ("export a report", "financial", t.get("nav.financial", "Financial"), t.get("common.export", "Export")),
        ]
        for task, query, page, action in tasks:
            keys[0] = 0
            press("ctrl+k")
            session.type_text(query)
            press("Return")
            A.wait_for(lambda: any(x.name == page and "selected" in x.states for x in reader.read(app)), 30)
            time.sleep(1)  # the page's reads come in (its first action may wait on them)
            tracker.pump()
            ok = tab_to(lambda n: n[0] == "push button" and n[1].startswith(action))
            if ok:
                press("Return")
            results.append((task, keys[0], len(query), ok))
            session.keys("Escape")
            time.sleep(1)
        tracker.close()
        print(f"{'task':20} {'keys':>5} {'typed':>6}  reached")
        for task, count, typed, ok in results:
            print(f"{task:20} {count:>5} {typed:>6}  {'yes' if ok else f'no (gave up after {LIMIT} Tab presses)'}")
    finally:
        session.close()


if __name__ == "__main__":
    main()
