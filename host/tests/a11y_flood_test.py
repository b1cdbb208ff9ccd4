#!/usr/bin/env python3
"""What one change in the dashboard sends a screen reader, counted on the accessibility bus.

A screen reader is handed every event the program sends (a name, a description, a state, a child added or gone,
a text changed) and reads each; past a few dozen queued at once Orca calls it a flood and drops what it has not
read yet, the words of the change itself among them. A change sends what changed. On a private desktop
(tools/a11y/atspi_session.py) the owner signs in and the events the program sends are counted, once it is idle
again, for each of these changes:

  - the language switched, on the Customers page and back (every name on the screen renamed, each once: no more
    events than the window has names that really change, and none sent for what reads the same);
  - the schedule's Coverage turned on and off again;
  - the booking dialog's "Use time" with a typed time.

It fails, with the events by kind and by what sent them, where one change sends more than it may.

  a11y_flood_test.py --dashboard BIN --demo-service BIN --base-url URL --tables DIR --tools DIR
"""

import collections
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "a11y"))
import atspi_session as A  # noqa: E402

# What one change may send. The language switch renames what the window shows: each control and text read
# whose words are of the other language sends its new name once, and nothing more.
LIMIT = 20
DETAIL = os.environ.get("PALVO_FLOOD_DETAIL")


def cpu_seconds(pid):
    """The processor time the process has used, its threads together, and the time its threads have waited for
    a processor while they had work (on a busy machine a program at work may get little of either)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    used = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    waited = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                waited += int(f.read().split()[1])
    except (OSError, IndexError, ValueError):
        pass
    return used + waited / 1e9


class Events:
    """Every event the program sends on the accessibility bus, as a reader listening to all of them gets it."""

    KINDS = ("object", "window", "document")

    def __init__(self, reader, app, pid):
        from gi.repository import GLib  # noqa: E402
        self.context = GLib.MainContext.default()
        self.at, self.app, self.pid = reader.at, app, pid
        self.seen = []
        self.sources = []  # what sent each event, as the bus hands it (one object for each item)
        self.raw = []
        self.at.Registry.registerEventListener(self._on, *self.KINDS)

    def _on(self, event):
        try:
            if event.host_application != self.app:
                return
        except Exception:
            pass
        try:
            source = f"{event.source.getRoleName()} {(event.source.name or '').strip()[:40]!r}"
        except Exception:
            source = "(gone)"
        self.seen.append((event.type, source))
        child = event.any_data if event.type.startswith("object:children-changed") else None
        self.sources.append((event.source, child))
        if DETAIL is not None:
            try:
                data = event.any_data if isinstance(event.any_data, (str, int)) else type(event.any_data).__name__
            except Exception:
                data = "?"
            self.raw.append((event.type, event.source, source, event.detail1, data))

    def pump(self):
        while self.context.pending():
            self.context.iteration(False)

    def round_trip(self):
        """A call the program's own thread answers, on the connection the events come on: what it sent before
        answering has come by the time the answer has."""
        try:
            window = self.app.getChildAtIndex(0)
            window.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        except Exception:
            pass
        self.pump()

    def settle(self, quiet=1.5, cap=120.0):
        """Waits until the program is idle: only time in which it sends nothing and works (or waits for a
        processor to work on) less than a tenth of a core counts towards `quiet` (a loaded machine stretches the
        wait, it does not cut it short)."""
        idle, start = 0.0, time.monotonic()
        while idle < quiet and time.monotonic() - start < cap:
            count, cpu, at = len(self.seen), cpu_seconds(self.pid), time.monotonic()
            time.sleep(0.1)
            self.round_trip()
            spent = time.monotonic() - at
            busy = len(self.seen) != count or cpu_seconds(self.pid) - cpu > 0.1 * spent
            idle = 0.0 if busy else idle + spent
        return idle >= quiet

    def during(self, act, done, what, seconds=60):
        """The events the program sends for `act`, from the act until it is idle again with `done()` holding."""
        if not self.settle():
            raise A.Failure(f"{what}: the program did not fall idle before it")
        mark, rawmark = len(self.seen), len(self.raw)
        act()
        if not A.wait_for(lambda: self.pump() or done(), seconds, 0.2):
            raise A.Failure(f"{what}: the change did not come")
        if not self.settle():
            raise A.Failure(f"{what}: the program did not fall idle after it")
        if DETAIL is not None:
            with open(DETAIL, "a") as f:
                f.write(f"=== {what}\n")
                ids = {}
                for kind, obj, source, d1, data in self.raw[rawmark:]:
                    key = ids.setdefault(id(obj), len(ids))
                    f.write(f"{key:4} {kind} {source} {d1} {data!r}\n")
        self.last = self.sources[mark:]
        return self.seen[mark:]

    def close(self):
        try:
            self.at.Registry.deregisterEventListener(self._on, *self.KINDS)
        except Exception:
            pass


def summary(events, top=8):
    kinds = collections.Counter(kind for kind, _ in events)
    sources = collections.Counter(f"{kind} from {source}" for kind, source in events)
    return ("; ".join(f"{n} {k}" for k, n in kinds.most_common()) + " — most from: "
            + "; ".join(f"{n}x {s}" for s, n in sources.most_common(top)))


def run(session, args, port, tables):
    import bus_census as C  # noqa: E402
    session.start_desktop()
    code, people = session.start_service(args.demo_service, port)
    proc = session.start_dashboard(args.dashboard, "en")
    reader = A.Reader()
    app = A.wait_for(reader.app, 60)
    if app is None:
        raise A.Failure("the program did not appear on the accessibility bus")
    events = Events(reader, app, proc.pid)
    faults, counts = [], []
    t = tables["en"]
    A.sign_in(session, reader, app, t, people["owner"], code)

    def control(role_names, name, within=None):
        def probe():
            return next((n for n in reader.read(within or app) if n.role in role_names and n.name == name), None)
        return probe

    def open_page(lang, label):
        nav = C.SHELL_TEXTS[lang]["navigation"]
        C.open_sidebar(session, reader, app, lang, tables[lang])
        row = C.find_row(session, reader, app, nav, label)
        if row is None:
            raise A.Failure(f"no sidebar row {label!r}")
        A.Reader.press(row)
        if not A.wait_for(lambda: any(n.name == label and "selected" in n.states for n in reader.read(app)), 60, 0.3):
            raise A.Failure(f"the page {label!r} did not open")

    def count(what, act, done, renaming=False):
        """The events of one change, at most LIMIT of them. A change that renames and lays out anew what shows
        (`renaming`: the language switched, the window mirrored) may send besides one new name, or description,
        for each item whose name or description it changed, and one "child added" for each item a table makes
        anew in its mirrored layout (a reader's copy of the table's children is kept up by these): an item
        renamed twice, told a new name that is the one it had, or a child added twice, is a fault."""
        before = {}
        if renaming:
            for n in reader.read(app, everything=True, hidden_too=True):
                before[n.obj] = (n.name, n.description)
        seen = events.during(act, done, what)
        rest, faults_here, told = [], [], collections.Counter()
        for (kind, source), (obj, child) in zip(seen, events.last):
            which = {"object:property-change:accessible-name": 0,
                     "object:property-change:accessible-description": 1}.get(kind)
            if renaming and kind.startswith("object:children-changed:add") and child is not None:
                told[(child, kind)] += 1
                if told[(child, kind)] > 1:
                    faults_here.append(f"{source} told a child added again")
                continue
            if not renaming or which is None:
                rest.append((kind, source))
                continue
            # An item out of the reader's reach before (a closed menu's entries) is held to one new name; one
            # read before is held to a name it did not have.
            told[(obj, which)] += 1
            try:
                now = (obj.name or "").strip() if which == 0 else (obj.description or "").strip()
            except Exception:
                now = None
            if told[(obj, which)] > 1:
                faults_here.append(f"{source} told its {('name', 'description')[which]} again")
            elif obj in before and now == before[obj][which]:
                faults_here.append(f"{source} told a {('name', 'description')[which]} it had already")
        counts.append((what, len(seen)))
        print(f"{what}: {len(seen)} events, {len(seen) - len(rest)} of them new names or children — {summary(seen)}",
              flush=True)
        if faults_here:
            faults.append(f"{what}: {len(faults_here)} events that change nothing: " + "; ".join(faults_here[:8]))
        if len(rest) > LIMIT:
            faults.append(f"{what} sends {len(rest)} events{' besides new names and children' if renaming else ''} "
                          f"(at most {LIMIT}): {summary(rest)}")

    # The language switched on a list page, and back.
    open_page("en", t["nav.customers"])
    for lang, to in (("en", "ar"), ("ar", "en")):
        button = A.wait_for(control(("push button",), tables[lang]["language.switch"]), 30)
        if button is None:
            raise A.Failure(f"[{lang}] no push button {tables[lang]['language.switch']!r}")
        count(f"the language switched from {lang} to {to}", lambda b=button: A.Reader.press(b),
              control(("push button",), tables[to]["language.switch"]), renaming=True)

    # The schedule's coverage, on and off.
    open_page("en", t["nav.schedule"])
    toggle = A.wait_for(lambda: next((n for n in reader.read(app) if n.name == t["kelmo.coverageTitle"]
                                      and n.role in A.CONTROL_ROLES), None), 60, 0.3)
    if toggle is None:
        raise A.Failure("the schedule shows no Coverage toggle")
    # What the coverage shows a reader reads all the same: the hours' fields, named by their day and hour.
    def hours():
        return [n for n in reader.read(app) if n.role in A.TEXT_ROLES and re.fullmatch(r"\w{3} \d\d:\d\d", n.name)]
    for on in (True, False):
        count(f"the schedule's Coverage turned {'on' if on else 'off'}", lambda: A.Reader.press(toggle),
              lambda on=on: toggle.obj.getState().contains(reader.at.STATE_CHECKED) == on and bool(hours()) == on)

    # A typed time taken in a new booking.
    open_page("en", t["nav.bookings"])
    picker = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "combo box"
                                      and t["scope.allBranches"] in n.name), None), 30, 0.3)
    if picker is None:
        raise A.Failure("no branch picker with all branches in scope")
    A.Reader.press(picker)
    branch = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "list item" and n.name
                                      and n.name != t["scope.allBranches"]), None), 30, 0.3)
    if branch is None:
        raise A.Failure("the branch picker shows no branch")
    A.Reader.press(branch)
    new = A.wait_for(control(("push button",), t["bookings.new"]), 60, 0.3)
    if new is None:
        raise A.Failure(f"the bookings show no {t['bookings.new']!r}")
    A.Reader.press(new)
    dialog = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "dialog"), None), 30, 0.3)
    field = A.wait_for(control(A.TEXT_ROLES, t["bookings.customTime"]), 30, 0.3)
    use = A.wait_for(control(("push button",), t["bookings.useTime"]), 30, 0.3)
    if dialog is None or field is None or use is None:
        raise A.Failure("the new booking's dialog shows no custom time with its \"Use time\"")
    # An offered time chosen first, where the day offers one: the typed time then takes its place.
    offered = next((n for n in reader.read(dialog.obj) if n.role == "radio button" and "enabled" in n.states
                    and re.search(r"\d:\d\d", n.name)), None)
    if offered is not None:
        A.Reader.press(offered)
        if not A.wait_for(lambda: any(n.role == "radio button" and n.name == offered.name and "checked" in n.states
                                      for n in reader.read(dialog.obj)), 30, 0.2):
            raise A.Failure(f"the offered time {offered.name!r} was not chosen")
    print(f"an offered time chosen first: {offered.name if offered else 'none offered'}", flush=True)
    session.focus_window()
    x, y = A.Reader.centre(field, reader.at)
    session.xdotool("mousemove", str(x), str(y), "click", "1")
    session.type_text("25:00")
    if not A.wait_for(lambda: field.obj.queryText().getText(0, -1) == "25:00", 30, 0.2):
        raise A.Failure("the custom time did not take what was typed")
    chosen = t["bookings.chosen"].split("{", 1)[0].strip()
    count("the booking's \"Use time\"", lambda: A.Reader.press(use),
          lambda: any(n.role == "label" and n.name.startswith(chosen) for n in reader.read(dialog.obj)))
    events.close()
    return faults, counts


def main():
    args = A.desktop_arguments().parse_args()
    try:
        A.in_private_network("PALVO_FLOOD_NETNS")
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi  # noqa: F401
        port = A.service_port(args.base_url)
    except (ImportError, ValueError) as e:
        print(f"a11y flood test: FAILED: the screen reader's library cannot be loaded ({e}): "
              "bash scripts/install-deps installs python3-pyatspi", flush=True)
        return 1
    except A.Failure as e:
        print(f"a11y flood test: FAILED: {e}", flush=True)
        return 1
    tables = A.load_tables(args.tables)
    session = A.Session()
    try:
        faults, _ = run(session, args, port, tables)
    except A.Failure as e:
        faults = [str(e)]
        print(session.log_tails(), flush=True)
    finally:
        session.close()
    if faults:
        print("a11y flood test: FAILED:\n  " + "\n  ".join(faults), flush=True)
        return 1
    print("a11y flood test: each change sends what changed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
