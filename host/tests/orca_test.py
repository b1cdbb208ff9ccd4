#!/usr/bin/env python3
"""What a real screen reader says of the dashboard: Debian's Orca reading the program on the accessibility bus.

A private desktop (tools/a11y/atspi_session.py: a network namespace, Xvfb, a session bus with the accessibility
bus, the demo service and palvo_dashboard) with Orca reading it; Orca speaks nothing aloud (no speech service) and
its debug log, read back once it has ended, holds every utterance it would have made. The keyboard alone signs in,
opens Customers from the command palette and goes on into its list, as a person who cannot see the screen does.
What Orca said is then held to what a reader must hear:

  - every key that moves the focus is answered with the control's name and role, nothing silent;
  - the password field reads as a password field and the access code typed there is never spoken;
  - after signing in, and after choosing a page in the palette, the new page is said (its title);
  - the palette reads as one dialog named by its search, and says the selected page and how many were found;
  - a row of the list reads with its other cells.

  orca_test.py --dashboard BIN --demo-service BIN --base-url URL --tables DIR --tools DIR [--language en|ar]
"""

import os
import re
import signal
import subprocess
import sys
import tempfile

# The desktop the program is read on (its --tools path, passed by the build, names the same folder).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "a11y"))
import atspi_session as A  # noqa: E402


def strip_languages(argv):
    out, skip = [], False
    for a in argv:
        if skip:
            skip = False
        elif a == "--languages":
            skip = True
        elif not a.startswith("--languages="):
            out.append(a)
    return out


def main():
    args = A.desktop_arguments().parse_args()
    languages = [l for l in args.languages.split(",") if l]
    if len(languages) > 1:
        # A language a run: the screen reader's library keeps the bus it first found.
        results = [subprocess.run([sys.executable, os.path.abspath(__file__)] + strip_languages(sys.argv[1:]) +
                                  ["--languages", lang]).returncode for lang in languages]
        return 0 if all(r == 0 for r in results) else 1

    try:
        A.in_private_network("PALVO_ORCA_NETNS")
    except A.Failure as e:
        print(f"orca test: FAILED: {e}", flush=True)
        return 1
    if not os.path.exists("/usr/lib/python3/dist-packages/orca"):
        print("orca test: FAILED: Orca is missing (bash scripts/install-deps installs orca)", flush=True)
        return 1
    try:
        port = A.service_port(args.base_url)
    except A.Failure as e:
        print(f"orca test: FAILED: {e}", flush=True)
        return 1
    tables = A.load_tables(args.tables)
    faults = []
    for lang in languages:
        keep = os.environ.get("PALVO_ORCA_KEEP", "")
        session = A.Session(workdir=tempfile.mkdtemp(prefix="orca-", dir=keep) if keep else None, keep=bool(keep))
        signal.signal(signal.SIGTERM, lambda *_: (session.close(), sys.exit(1)))
        try:
            faults += run(A, session, args, port, lang, tables[lang])
        except A.Failure as e:
            faults.append(f"[{lang}] {e}")
            print(session.log_tails(), flush=True)
        finally:
            session.close()
    if faults:
        print("orca test: FAILED:\n  " + "\n  ".join(faults), flush=True)
        return 1
    print("orca test: every stop was spoken with its name and role", flush=True)
    return 0


def run(A, session, args, port, lang, t):
    session.start_desktop()
    code, people = session.start_service(args.demo_service, port)
    email = people["owner"]
    session.start_dashboard(args.dashboard, lang)
    reader = A.Reader()
    app = A.wait_for(reader.app, 60)
    if app is None:
        raise A.Failure("the program did not appear on the accessibility bus")
    if not A.wait_for(lambda: any(n.role == "push button" and n.name == t["auth.signIn"] for n in reader.read(app)), 60):
        raise A.Failure("the sign-in page did not read")
    orca = A.Orca(session)
    if not orca.ready() or not A.wait_for(lambda: listening(session), 60):
        raise A.Failure("Orca did not start listening to the accessibility bus")
    # The window takes the keyboard once Orca has looked for it: Orca must then hear where the focus is from
    # the program, as when a person brings the window forward with a reader running.
    if not A.wait_for(lambda: any("ORCA: Startup complete" in line for line in orca.lines()), 60, 0.3):
        raise A.Failure("Orca did not finish starting")
    session.focus_window()
    tracker = A.FocusTracker(reader)
    # What has the focus already (the e-mail field, focused as the page came).
    for n in reader.read(app, everything=True):
        if "focused" in n.states:
            tracker.focused = n.obj
    heard = {}  # step: what Orca said for it
    order = []

    def step(what, done, keys=(), text=None, answered=None):
        """Does a step, waits until the program has done it and Orca has answered it (`answered` of what Orca
        said since the step began; by default, anything but the keys' own names), and keeps what Orca said."""
        mark = len(orca.lines())
        order.append(what)
        if text is not None:
            start = len(text_of())
            for i, letter in enumerate(text):
                session.type_text(letter)
                # The next letter once this one has landed: the program reads each key only once the screen
                # reader has let it go.
                A.wait_for(lambda: len(text_of()) >= start + i + 1, 10, 0.05)
        for k in keys:
            session.keys(k)
        if not A.wait_for(lambda: tracker.pump() or done(), 30, 0.3):
            raise A.Failure(f"{what}: the program did not get there (the focus is on {describe(tracker.now())})")
        answer = answered or (lambda said, lines: any(not KEY_ECHO.fullmatch(w) for w in said))
        A.wait_for(lambda: answer(A.Orca.speech(orca.lines()[mark:]), orca.lines()[mark:]), 30, 0.3)
        heard[what] = A.Orca.speech(orca.lines()[mark:])

    def on(role, name=None):
        def probe():
            n = tracker.now()
            return n is not None and n[0] == role and (name is None or name in n[1])
        return probe

    def text_of():
        try:
            return tracker.focused.queryText().getText(0, -1)
        except Exception:
            return ""

    def keys_done(count):
        return lambda said, lines: sum("PROCESS ATSPI_KEY_RELEASED_EVENT" in line and "vvvvv" in line
                                       for line in lines) >= count

    # Sign-in starts in the e-mail field: Orca's first place of focus in the program.
    # The window comes first as its place of focus, the focused control after it.
    def first_control():
        return next((line for line in orca.lines() if "locusOfFocus: [" in line and "frame" not in line), None)
    first = A.wait_for(first_control, 30, 0.3) or ""
    heard["start"] = A.Orca.speech(orca.lines()) + [first.split("locusOfFocus:")[-1].strip()]
    order.append("start")
    step("type the e-mail address", lambda: text_of() == email, text=email, answered=keys_done(len(email)))
    step("Tab to the password", on("password text", t["auth.password"]), keys=["Tab"])
    step("type the access code", lambda: len(text_of()) == len(code), text=code, answered=keys_done(len(code)))
    step("Enter signs in", on("heading"), keys=["Return"],
         answered=lambda said, lines: any("heading" in w or "عنوان" in w for w in said))
    step("Ctrl+K opens the palette", on("text"), keys=["ctrl+k"])
    query = "customers" if lang == "en" else "العملاء"
    label = t.get("nav.customers", "Customers")
    step("type in the palette", lambda: any(label in words for words in tracker.notified), text=query,
         answered=lambda said, lines: any(label in w for w in said))
    step("Enter chooses the page", on("heading"), keys=["Return"],
         answered=lambda said, lines: any(label in w for w in said))
    before = [tracker.focused]
    for i in range(TABS):
        def moved():
            if tracker.focused is None or tracker.focused == before[0]:
                return False
            before[0] = tracker.focused
            return True
        step(f"Tab {i + 1} on the page", moved, keys=["Tab"])
    tracker.close()
    orca.stop()
    return judge(heard, order, lang, t, email, code)


# Tab presses on the list page: past its header's controls and filters into its rows.
TABS = 8
# What Orca says of a key pressed (its echo), which answers nothing of the program.
KEY_ECHO = re.compile(r"(left |right )?(control|shift|alt|super)|tab|return|escape|space|f\d+|.", re.I)


def describe(n):
    return f"{n[0]} {n[1]!r}" if n is not None else "nothing"


def listening(session):
    """Whether a reader (Orca) has asked the registry for focus events."""
    try:
        events = session.a11y_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                                   "GetRegisteredEvents")
    except Exception:
        return False
    return any("focused" in str(e).lower() for e in events)


def judge(heard, order, lang, t, email, code):
    """Holds what Orca said at each step to what a reader must hear there."""
    faults = []
    print(f"[{lang}] Orca said:", flush=True)
    for step in order:
        print(f"  {step}: {heard.get(step, [])}", flush=True)

    def said(step):
        return " ".join(heard.get(step, []))

    if t["auth.email"] not in said("start") + " " + said("type the e-mail address"):
        faults.append(f"[{lang}] sign-in does not start in the e-mail field: {said('start')!r}")
    pw = said("Tab to the password")
    if t["auth.password"] not in pw or ("password" not in pw.lower() and "كلمة" not in pw):
        faults.append(f"[{lang}] the password field is not read as one: {pw!r}")
    typed = heard.get("type the access code", [])
    if any(len(w) == 1 and w in code for w in typed) or any(code in " ".join(v) for v in heard.values()):
        faults.append(f"[{lang}] the access code is spoken: {typed!r}")
    home = said("Enter signs in")
    if "heading" not in home and "عنوان" not in home:
        faults.append(f"[{lang}] signing in says no new page: {home!r}")
    palette = said("Ctrl+K opens the palette")
    if palette.count("dialog") != 1:
        faults.append(f"[{lang}] the palette does not read as one dialog: {palette!r}")
    found = said("type in the palette")
    if "notification" not in found and "إشعار" not in found:
        faults.append(f"[{lang}] typing in the palette says neither the selected page nor the count: {found!r}")
    label = t.get("nav.customers", "Customers")
    if label not in said("Enter chooses the page"):
        faults.append(f"[{lang}] choosing Customers does not say the page: {said('Enter chooses the page')!r}")
    rows = []
    for step in order:
        if step.startswith("Tab ") and step != "Tab to the password":
            words = [w for w in heard.get(step, []) if not KEY_ECHO.fullmatch(w)]
            if not words:
                faults.append(f"[{lang}] {step}: nothing is said")
            # A row of the list: its first cell, then the row's other cells.
            if len(words) >= 3:
                rows.append(" ".join(words))
    if not rows:
        faults.append(f"[{lang}] no row of the list is read as a row with its cells")
    return faults


if __name__ == "__main__":
    sys.exit(main())
