#!/usr/bin/env python3
"""What a real screen reader says of the dashboard: Debian's Orca reading the program on the accessibility bus.

A private desktop (tools/a11y/atspi_session.py: a network namespace, Xvfb, a session bus with the accessibility
bus, the demo service and palvo_dashboard) with Orca reading it; Orca speaks nothing aloud (no speech service) and
its debug log, read back once it has ended, holds every utterance it would have made. The keyboard alone signs in,
opens Customers from the command palette and goes on into its list, as a person who cannot see the screen does;
then it does a person's everyday tasks, pressing what a reader offers: a refused sign-in first, a row of the list
opened and closed, a customer added, a discount made (refused twice without a name, its names met again once
typed), a request approved, a list exported, the language changed, the chat asked, a device's activation code
issued for a branch, and with that branch in scope the payroll opened, an item of the price matrix opened and the
menu items' tabs reached. What Orca said is then held to what a reader must hear, and to what the program shows
where it is held to it (read on the bus):

  - every key that moves the focus is answered with the control's name and role, as the bus gives them;
  - the sign-in page starts with nothing of its form focused, said by its title as the window comes forward, and
    the first Tab is the e-mail field;
  - the password field reads as a password field and the access code typed there is never spoken;
  - a refused sign-in says why; a phone too short says its error when sent, not at each key of the rest;
  - a field met again says the text it holds, in either script;
  - after signing in, and after choosing a page in the palette, the new page is said (its title), and nothing
    before it;
  - the palette reads as one dialog named by its search, and says the page it shows selected and how many it shows;
  - a menu opened says its name as the keyboard comes into it, as a menu (not a list), a column of a table's columns
    menu toggled with Space its name with its new state, and a question asked before a removal its message;
  - a row of the list reads with the other cells drawn on its line, and opened it says the panel it opens; the
    discounts' rows read their controls in the order Tab goes through them;
  - every status is said as it comes, as a notification: the saves' toasts and what the export saved, the language
    now shown, the chat's working line and then its answer in the words the page shows, the activation code issued;
  - while the export's save panel stands open, nothing of the window under it is said;
  - the keyboard goes on to Done as the code shows, said as the button it is;
  - a save refused again takes the keyboard back to the first field in error and says its error again;
  - after the export the keyboard is back on Export, said as the button it is;
  - the payroll's notice that the month lists every branch's people is said as it appears, as a notification;
  - Tab from an opened item's head of the price matrix says the item's first price right after it;
  - the menu items' tabs bar is said as page tabs, not radio buttons;
  - a review of the screen (Orca's flat review) says every label and bar wholly on screen, each bar with what it
    measures (and on the home page the payment mix's methods with their amounts and shares), whatever was built while
    it stood out of sight: the home page at its top and scrolled to its end, opened again where it was left and moved
    back to its top, Orders, Tills and Financial;
  - an order's sheet opened says its status and how it was paid, however short those lines;
  - a till's report and a customer's sheet opened say what they hold, every figure after its caption, and no empty
    line a sheet does not show; an order's sheet says its date once; a till's and an order's row reached say their
    first cell whole; Shift+Tab from the customers' Load more goes back into the list; an employee's row says every
    column the table says it has; a booking's table ticked says the seats chosen for the party;
  - a phone too short refused as the keyboard leaves it is said with the field's name;
  - the chat's working line leaves the bus once its answer came;
  - the home page and Tills, read down, left and opened again where they were left, put the keyboard on what shows
    there, and their titles out of sight are not said as where the keyboard stands;
  - the program's log holds no warning of the accessibility bridge about what the program sent it.

  orca_test.py --dashboard BIN --demo-service BIN --base-url URL --tables DIR --tools DIR [--language en|ar]
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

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
            faults += run(A, session, args, port, lang, tables)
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


def run(A, session, args, port, lang, tables):
    t = tables[lang]
    session.start_desktop()
    code, people = session.start_service(args.demo_service, port)
    email = people["owner"]
    session.start_dashboard(args.dashboard, lang)
    dashboard_log = len(session.logs) - 1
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
    # What has the focus already (nothing of the form, as the page comes; kept should anything be).
    for n in reader.read(app, everything=True):
        if "focused" in n.states:
            tracker.focused = n.obj
    heard = {}  # step: what Orca said for it
    order = []
    # What the program showed where a step ended, to hold what Orca said to: the focused control of each Tab
    # stop (its role, its name and, in a table, the other cells of its row), the palette's selected page and
    # count, the chat's answer.
    shown = {}
    returns = []  # (page, title, where the keyboard stood, its box, whether the title showed) of a page opened again

    def step(what, done, keys=(), text=None, answered=None, act=None):
        """Does a step (keys, a text typed or an act through the bus), waits until the program has done it and
        Orca has answered it (`answered` of what Orca said since the step began; by default, anything but the
        keys' own names), and keeps what Orca said."""
        mark = len(orca.lines())
        order.append(what)
        if act is not None:
            act()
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

    def saying(*words):
        """Orca has said one of `words` (a status as it comes)."""
        return lambda said, lines: any(plain(w) in u for u in said for w in words)

    def said_after(said, working):
        """What Orca said after the chat's working line, once it has said that and something more."""
        at = next((i for i, u in enumerate(said) if working in u), None)
        return said[at + 1:] or None if at is not None else None

    def keys_done(count):
        return lambda said, lines: sum("PROCESS ATSPI_KEY_RELEASED_EVENT" in line and "vvvvv" in line
                                       for line in lines) >= count

    # Sign-in starts at the window, nothing of its form focused: Orca's first place of focus is the frame, then the
    # page, and the first Tab takes the keyboard to the e-mail field.
    def window_first():
        return next((line for line in orca.lines() if "locusOfFocus: [" in line), None)
    A.wait_for(window_first, 30, 0.3)
    # A person hears where the keyboard stands, the page by its title, before the first key.
    A.wait_for(lambda: any(w.startswith(t["auth.welcome"]) for w in A.Orca.speech(orca.lines())), 30, 0.3)
    # What Orca says as the window comes forward, and any control it goes on to by itself, until it is still.
    time.sleep(2)
    heard["start"] = A.Orca.speech(orca.lines()) + [line.split("locusOfFocus:")[-1].strip()
                                                    for line in orca.lines() if "locusOfFocus: [" in line]
    order.append("start")
    step("Tab to the e-mail field", on("text", t["auth.email"]), keys=["Tab"])
    step("type the e-mail address", lambda: text_of() == email, text=email, answered=keys_done(len(email)))
    step("Tab to the password", on("password text", t["auth.password"]), keys=["Tab"])
    wrong = "wrong-" + code[:4]
    step("type a wrong access code", lambda: len(text_of()) == len(wrong), text=wrong,
         answered=keys_done(len(wrong)))
    refused = t["auth.errors.invalid"]
    step("Enter is refused", lambda: True, keys=["Return"], answered=saying(refused))
    step("the code typed again", lambda: text_of() == "", keys=["ctrl+a", "BackSpace"],
         answered=keys_done(2))
    step("type the access code", lambda: len(text_of()) == len(code), text=code, answered=keys_done(len(code)))
    step("Enter signs in", on("heading"), keys=["Return"],
         answered=lambda said, lines: any("heading" in w or "عنوان" in w for w in said))
    reviews = []

    def review(what, chart=None, ready=None):
        """Orca's review of the screen (its flat review) of the window as it stands, and what it must say there:
        every label and bar wholly on screen (and the points of the chart named `chart`)."""
        shown[what] = review_shown(reader, app, t, chart, ready)
        order.append(what)
        heard[what] = review_screen(session, orca)
        reviews.append(what)

    def scroll_page(down):
        """The mouse wheel turned over the page's content, to its end (or its top)."""
        session.xdotool("mousemove", "848", "600")
        for _ in range(40):
            session.xdotool("click", "5" if down else "4")
    # The home page read by the review, at its top (each figure with its value, every payment method with its
    # amount and share) and scrolled to its end (what was built out of sight below the first screen).
    review("review the home page", chart=t["dashboard.payments"],
           ready=lambda nodes: any(n.role == "progress bar" for n in nodes))
    scroll_page(True)
    review("review the home page at its end")
    step("Ctrl+K opens the palette", on("text"), keys=["ctrl+k"])
    query = "customers" if lang == "en" else "العملاء"
    label = t.get("nav.customers", "Customers")
    step("type in the palette", lambda: any(label in words for words in tracker.notified), text=query,
         answered=lambda said, lines: any(label in w for w in said))
    shown["palette"] = palette_shown(reader, app, t)
    step("Enter chooses the page", on("heading"), keys=["Return"],
         answered=lambda said, lines: any(label in w for w in said))
    before = [tracker.focused]

    def moved():
        if tracker.focused is None or tracker.focused == before[0]:
            return False
        before[0] = tracker.focused
        return True
    # Tab goes past the header's controls into the list, which is one Tab stop; the arrows go on down its rows.
    for i in range(TABS):
        step(f"Tab {i + 1} on the page", moved, keys=["Tab"])
        shown[f"Tab {i + 1} on the page"] = stop_shown(tracker, reader.at)
        if tracker.now() is not None and tracker.now()[0] == "table cell":
            break
    for i in range(ROWS_DOWN):
        step(f"Down {i + 1} on the page", moved, keys=["Down"])
        shown[f"Down {i + 1} on the page"] = stop_shown(tracker, reader.at)

    def nodes():
        return reader.read(app)

    def find(role, name, exact=True, but=()):
        return next((n for n in nodes() if n.role == role and n.name not in but
                     and (n.name == name if exact else n.name.startswith(name))), None)

    def press(role, name, exact=True, but=()):
        """A click on the control a reader finds by its role and name, where the reader says it stands."""
        def act():
            def where():
                n = find(role, name, exact, but)
                try:
                    return A.Reader.centre(n, reader.at) if n is not None else None
                except Exception:
                    return None
            at = A.wait_for(where, 30, 0.5)
            if at is None:
                raise A.Failure(f"no {role} {name!r} to press (the focus is on {describe(tracker.now())})")
            session.xdotool("mousemove", str(at[0]), str(at[1]), "click", "1")
        return act

    def into(name):
        """Puts the keyboard in the text field a reader finds by its name, with a click there."""
        def act():
            n = A.wait_for(lambda: find("text", name), 30, 0.3)
            if n is None:
                raise A.Failure(f"no text field {name!r}")
            x, y = A.Reader.centre(n, reader.at)
            session.xdotool("mousemove", str(x), str(y), "click", "1")
        return act

    def page(label, heading=None, query=None, answered=None):
        """Opens a page through the palette, as the keyboard does: its title is said. `query` is typed in place
        of the label where the label holds what the keyboard does not type plainly."""
        heading = heading or label
        step(f"Ctrl+K for {label}", on("text"), keys=["ctrl+k"])
        step(f"type {label} in the palette", lambda: any(label in words for words in tracker.notified),
             text=query or label, answered=lambda said, lines: any(label in w for w in said))
        step(f"Enter opens {label}", on("heading", heading), keys=["Return"], answered=answered or saying(heading))

    def title_shows(title):
        return any(n.role == "heading" and n.name.startswith(title) for n in nodes())

    def returned_to(label, title):
        """Opens the page `label` again through the palette, where it was left (scrolled down past its `title`),
        and keeps where the keyboard comes to stand once the page stands there."""
        step(f"Ctrl+K for {label} again", on("text"), keys=["ctrl+k"])
        tracker.notified.clear()
        step(f"type {label} again", lambda: any(label in words for words in tracker.notified), text=label,
             answered=lambda said, lines: any(label in w for w in said))
        step(f"Enter opens {label} where it was left", lambda: tracker.now() is not None and tracker.now()[0] != "text",
             keys=["Return"])
        seen = tracker.settled()
        try:
            box = tracker.focused.queryComponent().getExtents(reader.at.DESKTOP_COORDS)
            box = (box.x, box.y, box.width, box.height)
        except Exception:
            box = None
        returns.append((label, title, seen, box, title_shows(title)))

    def tab_to(what, there):
        """Tab until `there` holds, a step each press, at most HEAD_TABS presses."""
        for i in range(HEAD_TABS):
            if there():
                return
            mark = tracker.focused
            step(f"Tab {i + 1} to {what}", lambda: tracker.focused is not None and tracker.focused != mark, keys=["Tab"])
        if not there():
            raise A.Failure(f"{what}: not reached in {HEAD_TABS} Tabs (the focus is on {describe(tracker.now())})")

    def close_panels():
        """Escape closes what a save opened (the new customer's panel), and the window takes the keyboard."""
        if any(n.role == "dialog" for n in nodes()):
            mark = len(orca.lines())
            session.keys("Escape")
            A.wait_for(lambda: not any(n.role == "dialog" for n in nodes()), 20, 0.3)
            # Orca says where the keyboard came back to; on a busy machine it says so after the dialog has
            # gone from the bus, and the next step would take that for its own answer.
            A.wait_for(lambda: any(not KEY_ECHO.fullmatch(w) for w in A.Orca.speech(orca.lines()[mark:])),
                       10, 0.3)
        session.focus_window()

    # The row the Tabs reached, opened and closed again.
    row = tracker.now()
    step("Enter opens the row", lambda: any(n.role == "dialog" for n in nodes()), keys=["Return"],
         answered=saying("dialog", "حوار"))
    step("Escape closes it", lambda: tracker.now() == row, keys=["Escape"])
    # A customer added.
    step("Add customer", on("text", t["customers.name"]), act=press("push button", t["customers.add"]))
    step("type the name", lambda: text_of() == "Salma Fawzy", text="Salma Fawzy",
         answered=keys_done(len("Salma Fawzy")))
    # A phone too short is refused when sent, and its error is not said again at each key of the rest.
    step("Tab to the phone", on("text", t["customers.phone"]), keys=["Tab"])
    step("type a short phone", lambda: text_of() == "010", text="010", answered=keys_done(3))
    step("Enter is refused for the phone", lambda: True, keys=["Return"],
         answered=saying(t["customers.errors.phoneInvalid"]))
    step("type the rest of the phone", lambda: text_of() == "01098765432", text="98765432", answered=keys_done(8))
    step("Enter adds the customer", lambda: True, keys=["Return"], answered=saying(t["customers.created"]))
    # A phone refused, made whole, then cut short again and left: its error, said as the keyboard leaves it, is
    # said with the field's name (the keyboard is on the next field by then). A second customer, added once the
    # phone is whole again.
    close_panels()
    step("Add another customer", on("text", t["customers.name"]), act=press("push button", t["customers.add"]))
    step("type the other name", lambda: text_of() == "Omar Adel", text="Omar Adel", answered=keys_done(len("Omar Adel")))
    step("Tab to the other phone", on("text", t["customers.phone"]), keys=["Tab"])
    step("type another short phone", lambda: text_of() == "011", text="011", answered=keys_done(3))
    step("Enter refuses the other phone", lambda: True, keys=["Return"],
         answered=saying(t["customers.errors.phoneInvalid"]))
    step("type the rest of the other phone", lambda: text_of() == "01187654321", text="87654321",
         answered=keys_done(8))
    step("cut the other phone short", lambda: text_of() == "0118765432", keys=["BackSpace"], answered=keys_done(1))
    step("Tab leaves the short phone", lambda: tracker.now() is not None and tracker.now()[1] != t["customers.phone"],
         keys=["Tab"], answered=saying(t["customers.errors.phoneInvalid"]))
    shown["left the phone for"] = tracker.now()
    step("back to the short phone", on("text", t["customers.phone"]), keys=["shift+Tab"])
    step("to the other phone's end", lambda: True, keys=["End"], answered=keys_done(1))
    step("make the other phone whole", lambda: text_of() == "01187654321", text="1", answered=keys_done(1))
    step("Enter adds the other customer", lambda: True, keys=["Return"], answered=saying(t["customers.created"]))
    # The account menu opened: its name said as the keyboard comes into it.
    close_panels()
    step("Account opens its menu", on("menu item"), act=press("push button", t["common.account"]))
    shown["menu entry"] = tracker.now()
    step("Escape closes the menu", on("push button", t["common.account"]), keys=["Escape"])
    # A discount made.
    close_panels()
    page(t["nav.discounts"])
    step("New discount", on("text", t["discounts.discountName"]), act=press("push button", t["discounts.new"]))
    # Created with no name: refused, and refused again, each time with the keyboard back in the name and its
    # error said.
    def errors():
        return [n.name for n in nodes() if n.role == "alert" and n.name]
    tab_to("Create", on("push button", t["common.create"]))
    step("Create with no name", lambda: bool(errors()) and on("text", t["discounts.discountName"])(), keys=["Return"],
         answered=lambda said, lines: bool(errors()) and any(errors()[0] in u for u in said))
    shown["refusal"] = (errors() or [""])[0]
    tab_to("Create again", on("push button", t["common.create"]))
    step("Create again with no name", lambda: True, keys=["Return"],
         answered=lambda said, lines: any(shown["refusal"] in u for u in said))
    shown["after the refusal"] = tracker.now()
    if not on("text", t["discounts.discountName"])():
        # Left elsewhere (judged below): the walk goes on from the name.
        step("into the name", on("text", t["discounts.discountName"]), act=into(t["discounts.discountName"]))
    step("type the discount's name", lambda: text_of() == "Night Owl", text="Night Owl",
         answered=keys_done(len("Night Owl")))
    step("on to its Arabic name by Tab", lambda: tracker.now() is not None and tracker.now()[0] == "text"
         and tracker.now()[1] != t["discounts.discountName"], keys=["Tab"])
    step("type its Arabic name", lambda: text_of() == "البومة", text="البومة", answered=keys_done(len("البومة")))
    # Each name met again, holding what was typed: said with its text.
    step("back to its name by Shift+Tab", on("text", t["discounts.discountName"]), keys=["shift+Tab"])
    step("on to its Arabic name again", lambda: tracker.now() is not None and tracker.now()[0] == "text"
         and tracker.now()[1] != t["discounts.discountName"], keys=["Tab"])
    step("Create makes the discount", lambda: True, act=press("push button", t["common.create"]),
         answered=saying(t["discounts.createdToast"]))
    # Its Delete asks first: the question said with its message.
    close_panels()
    def question():
        return next((n for n in nodes() if n.role == "dialog"), None)
    step("Delete asks first", lambda: question() is not None,
         act=press("push button", t["named.delete"].split("{{")[0], exact=False), answered=saying("dialog", "حوار"))
    asked = question()
    shown["question"] = (asked.name, asked.description) if asked else ("", "")
    step("Escape keeps it", lambda: question() is None, keys=["Escape"])
    # The list's rows, each read with its cells, the row's controls among them in the order Tab goes through them.
    def to_first_row():
        cell = A.wait_for(lambda: next((n for n in nodes() if n.role == "table cell" and "focusable" in n.states),
                                       None), 30, 0.3)
        if cell is None:
            raise A.Failure("the discounts show no row to reach")
        actions = A.Reader.actions(cell)
        cell.obj.queryAction().doAction(actions.index("SetFocus"))
        session.focus_window()
    step("to the first discount", on("table cell"), act=to_first_row)
    shown["to the first discount"] = stop_shown(tracker, reader.at)
    for i in range(3):
        here = [tracker.focused]
        step(f"Down {i + 1} in the discounts", lambda: tracker.focused is not None and tracker.focused != here[0],
             keys=["Down"])
        shown[f"Down {i + 1} in the discounts"] = stop_shown(tracker, reader.at)
    # A request approved.
    close_panels()
    page(t["nav.approvals"])
    # One section of the queue (a segmented control: its choice changes what it holds).
    def section():
        n = A.wait_for(lambda: next((n for n in nodes() if n.role == "radio button" and "checked" not in n.states),
                                    None), 30, 0.5)
        if n is None:
            raise A.Failure("the approvals show no section to choose")
        x, y = A.Reader.centre(n, reader.at)
        session.xdotool("mousemove", str(x), str(y), "click", "1")
    step("a section of the queue", lambda: True, act=section)
    step("Approve the first request", lambda: True, act=press("push button", t["common.approve"] + " ", exact=False,
                                                        but=(t["kelmoOps.approveSelected"],)),
         answered=saying(t["staff.decisionSaved"]))
    # A list exported: the file is saved where the save dialog offers.
    close_panels()
    page(t["nav.customers"])
    def save_panel():
        return any(app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).getRoleName() == "dialog"
                   for i in range(app.childCount))
    step("Export", save_panel, act=press("push button", t["common.export"]), answered=saying("dialog", "حوار"))
    # What is said while the panel stands a few seconds, as a person reads it.
    standing = time.monotonic() + 4
    step("the save panel stands", lambda: True, answered=lambda said, lines: time.monotonic() > standing)
    step("Enter saves the file", lambda: True, keys=["Return"],
         answered=lambda said, lines: exported(said, t) and export_said(said, t))
    shown["after the export"] = tracker.now()
    # The language changed: said in the language now shown.
    close_panels()
    other = tables[lang == "en" and "ar" or "en"]
    step("Switch language", lambda: True, act=press("push button", t["language.switch"]),
         answered=saying(other["language.switched"]))
    # The chat asked, in the language now shown.
    t = other
    page(t["nav.taliraAsk"], t["talira.title"])
    question = t["talira.starters.peakHours"]
    step("into the question", on("text", t["talira.question"]), act=into(t["talira.question"]))
    step("type the question", lambda: text_of() == question, text=question, answered=keys_done(len(question)))
    before_answer = {n.name for n in nodes() if n.role == "label"}
    step("Enter asks", lambda: True, keys=["Return"],
         answered=lambda said, lines: said_after(said, t["talira.thinking"]) is not None)
    shown["after the answer"] = tracker.now()
    # The answer as the page shows it: the text that came with it (not the question, not the working line).
    answer = A.wait_for(lambda: next((n.name for n in nodes() if n.role == "label" and n.name not in before_answer
                                      and n.name not in (question, t["talira.thinking"]) and len(n.name) > 20),
                                     None), 30, 0.3)
    shown["answer"] = answer or ""
    # The language's notice, said and shown nowhere, leaves the bus a moment after it was said (on a busy
    # machine the moment it is said comes late): it has left by now, or does within a few seconds.
    def switch_notice():
        return [n.name for n in reader.read(app, everything=True)
                if n.role == "notification" and n.name == t["language.switched"]]
    shown["switch notice"] = switch_notice()
    if shown["switch notice"] and A.wait_for(lambda: not switch_notice(), 15, 0.5):
        shown["switch notice"] = []
    # The chat's working line, said as it came, shows nowhere once the answer has taken its place: its notice
    # leaves the bus too (on a busy machine it is said late, after the answer came), as the page goes on.
    def thinking_notice():
        return [n.name for n in reader.read(app, everything=True)
                if n.role == "notification" and n.name == plain(t["talira.thinking"])]
    shown["thinking notice"] = thinking_notice()
    if shown["thinking notice"] and A.wait_for(lambda: not thinking_notice(), 15, 0.5):
        shown["thinking notice"] = []
    # A second question: its answer said, not the first one's again.
    question2 = t["talira.starters.waste"]
    step("into the question again", on("text", t["talira.question"]), act=into(t["talira.question"]))
    step("type the second question", lambda: text_of() == question2, text=question2,
         answered=keys_done(len(question2)))
    step("Enter asks again", lambda: True, keys=["Return"],
         answered=lambda said, lines: said_after(said, t["talira.thinking"]) is not None)
    # A device's activation code issued for a branch: said as it shows, and Done after it read as a button.
    close_panels()
    page(t["nav.devices"], t["devices.title"])

    def pick_branch():
        picker = A.wait_for(lambda: next((n for n in nodes() if n.role == "combo box"
                                          and t["scope.allBranches"] in n.name), None), 30, 0.3)
        if picker is None:
            raise A.Failure("no branch picker with all branches in scope")
        x, y = A.Reader.centre(picker, reader.at)
        session.xdotool("mousemove", str(x), str(y), "click", "1")
        entry = A.wait_for(lambda: next((n for n in nodes() if n.role == "list item" and n.name
                                         and n.name != t["scope.allBranches"]), None), 30, 0.3)
        if entry is None:
            raise A.Failure("the branch picker shows no branch")
        x, y = A.Reader.centre(entry, reader.at)
        session.xdotool("mousemove", str(x), str(y), "click", "1")
    step("a branch in scope", lambda: find("push button", t["devices.activation.issue"]) is not None,
         act=pick_branch)

    def issued():
        return next((n.name for n in nodes() if n.role == "alert" and re.fullmatch(r"[\d٠-٩]{4} [\d٠-٩]{4}", n.name)),
                    None)
    step("Issue code", on("text", t["devices.activation.labelField"]),
         act=press("push button", t["devices.activation.issue"]))
    # The keyboard goes on to Done as the code shows: said as the code is, as the button it is.
    step("Enter issues the code", lambda: issued() is not None and on("push button", t["common.done"])(),
         keys=["Return"],
         answered=lambda said, lines: issued() is not None and any(issued() in u for u in said)
         and any(t["common.done"] in u for u in said))
    shown["code"] = issued() or ""
    close_panels()
    # The payroll with a branch in scope: its notice that the month lists every branch's people, said as it
    # appears with the page.
    every_branch = t["kelmo.payrollEveryBranchNamed"].split("{{")[0]
    page(t["nav.payroll"], t["kelmo.payroll"],
         answered=lambda said, lines: any(every_branch in u for u in said))
    shown["payroll notice"] = next((n.name for n in nodes() if n.name.startswith(every_branch)), "")
    # Financial opened: its title said first, nothing of the page (a panel with its figures) before it; then reviewed.
    close_panels()
    page(t["nav.reportsFinancial"], t["reports.financial.title"])
    review("review Financial")
    # The home page opened again where it was left (at its end): the keyboard on what shows there, the review saying
    # what shows; moved back to its top, the review saying what it shows there.
    close_panels()
    returned_to(t["nav.dashboard"], t["dashboard.greetingName"].split("{{")[0].strip())
    review("review the home page opened where it was left")
    scroll_page(False)
    review("review the home page moved to its top")
    # The price matrix with the branch in scope: an item's head opened, and its first price right after it.
    close_panels()
    expand, collapse = t["menu.pricing.expandHint"], t["menu.pricing.collapseHint"]
    page(t["nav.pricingAvailability"], t["menu.pricing.title"], query=t["nav.pricingAvailability"].split()[0])

    def on_head():
        n = tracker.now()
        return n is not None and n[0] == "push button" and n[1].endswith(expand)
    tab_to("an item of the matrix", on_head)
    item = tracker.now()[1][:-len(expand)].rstrip(", ،")
    step("Enter opens the item", on("push button", collapse), keys=["Return"])
    if not A.wait_for(lambda: any(n.role == "text" and item in n.name for n in nodes()), 30, 0.3):
        raise A.Failure(f"the matrix shows no price of {item!r}")
    head = tracker.focused
    step("Tab after the item's head", lambda: tracker.focused is not None and tracker.focused != head, keys=["Tab"])
    shown["after the head"] = (item, tracker.now())
    # The items page's tabs bar: page tabs, as every other tabs bar.
    close_panels()
    page(t["nav.items"], t["nav.menu"])

    def on_tabs():
        n = tracker.now()
        return n is not None and n[0] in ("page tab", "radio button")
    tab_to("the items' tabs", on_tabs)
    shown["items tabs"] = tracker.now()
    # Tills read down to its end, left, and opened again where it was left: the keyboard on what shows there.
    close_panels()
    tills = t["nav.tills"]
    page(tills)
    review(f"review {tills}")
    step(f"read {tills} down", lambda: not title_shows(tills), act=lambda: scroll_page(True),
         answered=lambda said, lines: True)
    close_panels()
    page(t["nav.customers"])
    returned_to(tills, tills)
    # What a sheet holds, said as it opens (a till's report, a customer's figures and details), a row of the
    # employees said with every column the table says it has, and the seats a booking's tables give said as one is
    # ticked. The branch chosen above is in scope.
    def first_row():
        # The table is one Tab stop, reached as the keyboard reaches it: Tab from above it, Shift+Tab from below
        # (a page opened where it was left stands on its pages' Next).
        table = A.wait_for(lambda: next((n for n in nodes() if n.role == "table"
                                         and any(c.role == "table cell" for c in reader.read(n.obj))), None), 60, 0.3)
        if table is None:
            raise A.Failure(f"the page shows no row to reach (the focus is on {describe(tracker.now())})")
        session.focus_window()
        try:
            box = tracker.focused.queryComponent().getExtents(reader.at.DESKTOP_COORDS)
            below = box.y > A.Reader.centre(table, reader.at)[1]
        except Exception:
            below = False
        # From below, Shift+Tab goes back through each row's own controls first (a page of twenty rows' actions).
        for _ in range(ROW_TABS if below else HEAD_TABS):
            tracker.pump()
            if tracker.now() is not None and tracker.now()[0] == "table cell":
                return
            mark = tracker.focused
            session.keys("shift+Tab" if below else "Tab")
            A.wait_for(lambda: tracker.pump() or tracker.focused != mark, 10, 0.1)

    def sheet_words():
        dialog = next((n for n in nodes() if n.role == "dialog"), None)
        return [n.name for n in reader.read(dialog.obj) if n.role == "label" and FIGURE.search(n.name)] if dialog else []

    def sheet_labels():
        dialog = next((n for n in nodes() if n.role == "dialog"), None)
        return [n.name for n in reader.read(dialog.obj) if n.role == "label"] if dialog else []

    def spoken(words):
        return lambda said, lines: (lambda ws: bool(ws) and all(any(plain(w) in plain(u) for u in said) for w in ws))(
            words())
    for label, row, what in ((t["nav.tills"], "till", "till report"), (t["nav.customers"], "customer", "customer sheet"),
                             (t["nav.orders"], "order", "order sheet")):
        close_panels()
        # Tills stands open already, where it was left above.
        if label != tills:
            page(label)
        if row == "order":
            review(f"review {label}")
        if row == "customer":
            # From under the list (its Load more, the page scrolled down to it), Shift+Tab comes back into the list.
            more_label = t.get("common.loadMore") or KIT_TEXTS[next(code for code, table in tables.items()
                                                                    if table is t)]["loadMore"]

            def to_more():
                scroll_page(True)
                more = A.wait_for(lambda: next((n for n in reader.read(app, hidden_too=True)
                                                if n.role == "push button" and n.name.startswith(more_label)), None), 30, 0.5)
                if more is None:
                    raise A.Failure(f"{label} shows no {more_label!r} at its end")
                actions = A.Reader.actions(more)
                more.obj.queryAction().doAction(actions.index("SetFocus"))
                session.focus_window()
            step(f"to {more_label}", on("push button", more_label), act=to_more)
            step(f"Shift+Tab from {more_label}", lambda: tracker.now() is not None and tracker.now()[1] != more_label,
                 keys=["shift+Tab"])
            shown["back from load more"] = tracker.now()
        step(f"to the first {row}", on("table cell"), act=first_row,
             answered=lambda said, lines: tracker.now() is not None and tracker.now()[0] == "table cell"
             and plain(tracker.now()[1]) in plain(" ".join(said)))
        shown[f"to the first {row}"] = tracker.now()
        step(f"Enter opens the {what}", lambda: any(n.role == "dialog" for n in nodes()), keys=["Return"],
             answered=spoken(sheet_words))
        shown[what] = sheet_words()
        shown[f"{what} labels"] = sheet_labels()
    close_panels()
    page(t["nav.employees"])
    step("to the first employee", on("table cell"), act=first_row, answered=spoken(lambda: row_of(tracker, reader.at)))
    shown["employee row"] = row_of(tracker, reader.at)
    # The table's columns menu: said as a menu as it opens, and a column shown or hidden with Space says its name
    # with its new state.
    kit = KIT_TEXTS[next(code for code, table in tables.items() if table is t)]
    step("Columns opens its menu", on("menu item"), act=press("push button", kit["columns"], exact=False))
    shown["columns entry"] = tracker.now()
    step("Space toggles a column", lambda: True, keys=["space"],
         answered=lambda said, lines: any(w in u for u in said for w in (kit["checked"], kit["notChecked"])))
    step("Escape closes the columns menu", lambda: not any(n.role == "menu" for n in nodes()), keys=["Escape"])
    close_panels()
    page(t["nav.bookings"])

    def bus_press(role, name, unchecked=False):
        def act():
            found = A.wait_for(lambda: next((n for n in reader.read(app, hidden_too=True) if n.role == role
                                             and name(n.name) and not (unchecked and "checked" in n.states)), None),
                               30, 0.3)
            if found is None:
                raise A.Failure(f"no {role} to press (the focus is on {describe(tracker.now())})")
            A.Reader.press(found)
        return act
    step("New booking", lambda: any(n.role == "dialog" for n in nodes()),
         act=press("push button", t["bookings.new"]), answered=saying("dialog", "حوار"))
    step("choose the tables by hand", lambda: any(n.role == "check box" and " · " in n.name
                                                  for n in reader.read(app, hidden_too=True)),
         act=bus_press("check box", lambda name: name == t["bookings.chooseTables"]), answered=lambda said, lines: True)
    seats = [re.compile(re.escape(v).replace(re.escape("{{count}}"), r"[\d٠-٩]+").replace(re.escape("{{party}}"),
                                                                                         r"[\d٠-٩]+"))
             for k, v in t.items() if k.startswith("bookings.chooseTablesOn")]
    step("tick a table", lambda: True, act=bus_press("check box", lambda name: " · " in name, unchecked=True),
         answered=lambda said, lines: any(p.search(u) for p in seats for u in said))
    shown["seats"] = seats
    tracker.close()
    orca.stop()
    faults = judge(heard, order, lang, tables, email, code, shown)
    faults += said_of_leaving(heard, lang, tables, shown)
    faults += said_of_returning(heard, lang, returns)
    faults += said_in_reviews(heard, lang, shown, reviews)
    with open(session.logs[dashboard_log], encoding="utf-8", errors="replace") as f:
        warned = [line.strip() for line in f if BRIDGE_WARNING.search(line)]
    if warned:
        faults.append(f"[{lang}] the program's log holds {len(warned)} warnings of the accessibility bridge, "
                      f"the first: {warned[0][:200]!r}")
    return faults


# Tab presses on the list page, at the most: past its header's controls and filters into its rows.
TABS = 8
# Rows the arrows go down the list from the first the Tabs reach.
ROWS_DOWN = 2
# Shift+Tab presses from under a list back to its row, at the most: past every row's own controls.
ROW_TABS = 48
# Tab presses from a page's title that reach its first item of a list or its tabs bar, at the most.
HEAD_TABS = 12
# What Orca says of a key pressed (its echo), which answers nothing of the program.
KEY_ECHO = re.compile(r"(left |right )?(control|shift|alt|super)|tab|return|escape|space|f\d+|.", re.I)


# The kit's own texts (its table is the program's, not the areas' JSON tables).
KIT_TEXTS = {
    "en": {"columns": "Columns", "checked": "Checked", "notChecked": "Not checked", "loadMore": "Load more"},
    "ar": {"columns": "الأعمدة", "checked": "محدد", "notChecked": "غير محدد", "loadMore": "تحميل المزيد"},
}

# A text that holds a figure (a sheet's value).
FIGURE = re.compile(r"[\d٠-٩]")


def row_of(tracker, at):
    """The names of every cell of the focused cell's row, as its table gives them (a column out of sight too),
    those that show no value (a dash alone, nothing) left out."""
    try:
        cell = tracker.focused
        table = cell.parent.queryTable()
        row = table.getRowAtIndex(cell.getIndexInParent())
        names = [(table.getAccessibleAt(row, c).name or "").strip() for c in range(table.nColumns)]
    except Exception:
        return []
    return [n for n in names if n and not NO_VALUE.fullmatch(n)]


def values_said(heard, lang, t, shown):
    """What a sheet holds said as it opens, a row with each of its columns, a booking's seats as a table is ticked."""
    faults = []

    def missing(step, words):
        said = plain(" ".join(heard.get(step, [])))
        return [w for w in words if plain(w) not in said]
    for step, what in (("Enter opens the till report", "till report"), ("Enter opens the customer sheet", "customer sheet"),
                       ("Enter opens the order sheet", "order sheet")):
        words = shown.get(what, [])
        if not words:
            faults.append(f"[{lang}] {step}: the {what} shows no figure on the bus")
        elif missing(step, words):
            faults.append(f"[{lang}] {step}: the {what} is opened without {missing(step, words)}: {heard.get(step, [])!r}")
    # What the customer's sheet shows of itself only when it has no records (no address, no order) is said only
    # while it shows: a sheet opened for another customer before is not said again with this one's.
    labels = shown.get("customer sheet labels", [])
    said = plain(" ".join(heard.get("Enter opens the customer sheet", [])))
    stale = [t[k] for k in ("customers.addresses.empty", "customers.noOrders", "customers.bookings.empty")
             if k in t and plain(t[k]).rstrip(".") in said and t[k] not in labels]
    if stale:
        faults.append(f"[{lang}] the customer's sheet says {stale!r}, which it does not show: "
                      f"{heard.get('Enter opens the customer sheet', [])!r}")
    # Shift+Tab from under a list comes back into it, whatever it made of its rows out of sight.
    back = shown.get("back from load more")
    if back is None or back[0] != "table cell":
        faults.append(f"[{lang}] Shift+Tab from the customers' Load more goes to {describe(back)}, not into the list")
    # A row reached says its first cell whole (a delivery's number with its channel, not the channel alone).
    for row in ("till", "order"):
        reached = shown.get(f"to the first {row}") or ("", "")
        said = plain(" ".join(heard.get(f"to the first {row}", [])))
        if not reached[1] or plain(reached[1]) not in said:
            faults.append(f"[{lang}] the first {row} is reached as {reached!r} and said as {said!r}")
    for caption in (t["customers.orders"], t["customers.language"], t["customers.source.label"]):
        if not any(caption + ": " in u for u in heard.get("Enter opens the customer sheet", [])):
            faults.append(f"[{lang}] the customer's sheet opens without its {caption!r}")
    # The order's date said once as its sheet opens.
    opened = plain(" ".join(heard.get("Enter opens the order sheet", [])))
    if opened.count(plain(t["common.date"]) + ": ") > 1:
        faults.append(f"[{lang}] the order's sheet says its date twice: {heard.get('Enter opens the order sheet', [])!r}")
    # The order's shortest lines, its status and how it was paid, said as its sheet opens.
    for caption in (t["common.status"], t["orders.payment"]):
        if not any(plain(caption) + ": " in plain(u) for u in heard.get("Enter opens the order sheet", [])):
            faults.append(f"[{lang}] the order's sheet opens without its {caption!r}: "
                          f"{heard.get('Enter opens the order sheet', [])!r}")
    row = shown.get("employee row", [])
    said = heard.get("to the first employee", [])
    left = [c for c in row if not any(plain(c) in plain(u) for u in said)]
    if not row or left:
        faults.append(f"[{lang}] an employee's row of {len(row)} columns is said without {left}: {said!r}")
    if not any(p.search(u) and any(n in u for n in NOTIFICATION) for p in shown.get("seats", [])
               for u in heard.get("tick a table", [])):
        faults.append(f"[{lang}] ticking a booking's table does not say the seats chosen: {heard.get('tick a table')!r}")
    return faults


# What Orca says of the lines of its flat review (a line's words, logged as a list).
REVIEW_SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\[?\{'established")
# The screen's size (the private desktop's).
SCREEN_WIDTH, SCREEN_HEIGHT = 1440, 900


def review_screen(session, orca, quiet=4, most=150):
    """Orca's flat review of what the window shows: KP_Subtract enters it where the keyboard stands, Insert+KP_Home
    goes to its first line, KP_Page_Up a line on (saying nothing past the last, or wrapping round to the first); what
    it said of each line, from the first down to the end, and the review left again."""
    def said(mark):
        return [m.group(1).strip() for m in (REVIEW_SPEECH.search(line) for line in orca.lines()[mark:]) if m]

    def press(key):
        mark = len(orca.lines())
        session.keys(key)
        A.wait_for(lambda: [u for u in said(mark) if not KEY_ECHO.fullmatch(u)], quiet, 0.2)
        time.sleep(0.2)
        return [u for u in said(mark) if not KEY_ECHO.fullmatch(u)]

    press("KP_Subtract")
    lines = press("Insert+KP_Home")
    first = None
    for _ in range(most):
        line = press("KP_Page_Up")
        if not line or line == first:
            break
        first = first or line
        lines += line
    press("KP_Subtract")
    return lines


def review_shown(reader, app, t, chart=None, ready=None):
    """The labels, bars, rows of lists that take no press and tables' cells wholly on screen once the page stands still (`ready` holds of its read, and two reads a
    second apart name the same), and the points of the chart named `chart` (the payment mix's methods, each with its
    amount and share, which its legend writes out), by name: what a review of the screen must say."""
    if ready is not None:
        A.wait_for(lambda: ready(reader.read(app)), 60, 0.5)

    def names():
        out = []
        nodes = reader.read(app)
        found = next((n for n in nodes if n.role == "chart" and n.name == chart), None) if chart else None
        if found is not None:
            out += [n.name for n in reader.read(found.obj, hidden_too=True)[1:] if n.role == "list item" and n.name]
        for n in nodes:
            # A row of a list that takes no press is read as its words too (a branch's rank, orders and revenue), and
            # so is a table's cell (a till's status with the controls it holds).
            worded = n.role in ("label", "progress bar") or (n.role == "list item" and "focusable" not in n.states) \
                or (n.role == "table cell" and "focusable" not in n.states and not NO_VALUE.fullmatch(n.name.strip()))
            if not worded or not n.name or n.name in out:
                continue
            try:
                box = n.obj.queryComponent().getExtents(reader.at.DESKTOP_COORDS)
            except Exception:
                continue
            if box.width > 0 and box.height > 0 and box.x >= 0 and box.y >= 0 \
                    and box.x + box.width <= SCREEN_WIDTH and box.y + box.height <= SCREEN_HEIGHT:
                out.append(n.name)
        return out
    last, now = None, names()
    deadline = time.monotonic() + 30
    while now != last and time.monotonic() < deadline:
        time.sleep(1)
        last, now = now, names()
    return now


def said_in_reviews(heard, lang, shown, reviews):
    """Every label and bar wholly on screen (a figure with its value, a bar with what it measures, a chart's points)
    said by each review of the screen, whatever was built while it stood out of sight."""
    faults = []
    for what in reviews:
        names = shown.get(what, [])
        said = plain(" ".join(heard.get(what, [])))
        if not names:
            faults.append(f"[{lang}] {what}: no label shows to review")
            continue
        missing = [n for n in names if plain(n) not in said]
        if missing:
            faults.append(f"[{lang}] {what}: the review leaves out {missing!r}: {heard.get(what, [])!r}")
    return faults


def palette_shown(reader, app, t):
    """The palette's entries as the bus shows them: (the selected one's name, how many there are)."""
    def read():
        dialog = next((n for n in reader.read(app) if n.role == "dialog"), None)
        if dialog is None:
            return None
        entries = [n for n in reader.read(dialog.obj)[1:] if n.role in ("push button", "list item")
                   and n.name and n.name != t["common.close"]]
        chosen = next((n.name for n in entries if "selected" in n.states), None)
        return (chosen, len(entries)) if chosen else None
    return A.wait_for(read, 10, 0.3) or (None, 0)


def stop_shown(tracker, at):
    """The focused control as the bus shows it: its role, its name and, for a table's cell, the names of the
    other cells drawn on its line of the table (where they stand on screen, not where the table says they are)."""
    import pyatspi  # noqa: E402 (needs the session bus of the run)
    role, name = tracker.now() or ("", "")
    row = []
    if role == "table cell":
        try:
            cell = tracker.focused
            box = cell.queryComponent().getExtents(at.DESKTOP_COORDS)
            middle = box.y + box.height / 2
            table = cell.parent
            for i in range(table.childCount):
                other = table.getChildAtIndex(i)
                if other is None or other.getRoleName() != "table cell":
                    continue
                words = (other.name or "").strip()
                if not words or words == name:
                    continue
                # A cell scrolled out to the side stands in the row without showing: a reader says the row
                # as it shows.
                if not other.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                b = other.queryComponent().getExtents(at.DESKTOP_COORDS)
                if b.height > 0 and b.y <= middle <= b.y + b.height:
                    row.append(words)
        except Exception:
            pass
    return role, name, row


# A cell that shows no value: a dash alone.
NO_VALUE = re.compile("[\u2014\u2013-]")

# What Orca says of a role, in either language of its own.
ROLE_WORDS = {
    "push button": ("button", "زر"), "toggle button": ("toggle button", "زر"), "check box": ("check box", "مربع"),
    "radio button": ("radio button", "زر"), "combo box": ("combo box", "مربع"), "text": ("text", "نص"),
    "entry": ("entry", "text", "نص"), "page tab": ("page tab", "tab", "لسان"), "link": ("link", "رابط"),
    "menu item": ("menu item", "عنصر"), "spin button": ("spin button", "زر"), "heading": ("heading", "عنوان"),
    "list": ("list",),
}


def plain(text):
    """The text as a reader is given it: without the marks of direction drawn around a figure or a name."""
    return re.sub("[\u200e\u200f\u061c\u202a-\u202e\u2066-\u2069]", "", text)


def digits(text):
    """The text with Arabic-Indic digits written as ASCII ones."""
    return text.translate(str.maketrans("٠١٢٣٤٥٦٧٨٩", "0123456789")).replace("٬", ",")


def count_said(utterance, t, count):
    """Whether the utterance says the palette's count `count` in one of the words of its plural forms."""
    said = digits(utterance)
    bare = {"zero": 0, "one": 1, "two": 2}
    for k, v in t.items():
        if not k.startswith("commandPalette.results_"):
            continue
        form = k.rsplit("_", 1)[-1]
        if "{{count}}" in v:
            if v.replace("{{count}}", str(count)) in said:
                return True
        elif bare.get(form) == count and v in said:
            return True
    return False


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


# A warning of Qt's bridge to the accessibility bus in the program's log about what the program sent: a change a
# reader cannot read, a child it cannot make (the save panel's file list). (The bridge's own wait for the reader's answer to a key, a fixed tenth of a second after
# which it hands the key on and logs "keyEventError", is the reader's pace, not what the program sent.)
BRIDGE_WARNING = re.compile(r"no ValueInterface|QAccessible::[A-Za-z]+ event|qt\.accessibility|"
                            r"Cannot create accessible child interface")


def said_of_leaving(heard, lang, tables, shown):
    """What a reader hears of what it has left: a phone refused as the keyboard leaves it is said with the field's
    name (the keyboard is on the next field by then), and the chat's working line leaves the bus once the answer has
    taken its place."""
    t = tables[lang]
    other = tables["ar" if lang == "en" else "en"]
    faults = []
    left = [u for u in heard.get("Tab leaves the short phone", []) if plain(t["customers.errors.phoneInvalid"]) in u]
    if not left:
        faults.append(f"[{lang}] a phone too short is not refused as the keyboard leaves it: "
                      f"{heard.get('Tab leaves the short phone', [])!r}")
    elif not any(t["customers.phone"] in u.replace(plain(t["customers.errors.phoneInvalid"]), "") for u in left):
        faults.append(f"[{lang}] the phone refused as the keyboard left it for {describe(shown.get('left the phone for'))} "
                      f"is said without the field's name {t['customers.phone']!r}: {left!r}")
    if shown.get("thinking notice"):
        faults.append(f"[{lang}] the chat's working line {other['talira.thinking']!r} stays on the bus after the answer")
    return faults


def said_of_returning(heard, lang, returns):
    """A page opened again where it was left, scrolled down past its title: the keyboard comes to a control that shows
    there (whose ring a person then sees), and the title out of sight is not said as where the keyboard stands."""
    faults = []
    if len(returns) < 2:
        faults.append(f"[{lang}] only {[r[0] for r in returns]!r} of the home page and Tills were opened again")
    for label, title, seen, box, title_shows in returns:
        if title_shows:
            faults.append(f"[{lang}] {label} opened again does not stand where it was left, below its title")
            continue
        if seen is None or not box or box[2] <= 0 or box[3] <= 0 or box[0] < 0 or box[1] < 0 \
                or box[0] + box[2] > SCREEN_WIDTH or box[1] + box[3] > SCREEN_HEIGHT:
            faults.append(f"[{lang}] {label} opened again where it was left puts the keyboard on {describe(seen)}, "
                          f"which does not show (at {box})")
        said = heard.get(f"Enter opens {label} where it was left", [])
        titled = [u for u in said if title in u and role_said(u, "heading") and not any(n in u for n in NOTIFICATION)]
        if titled:
            faults.append(f"[{lang}] {label} opened again where it was left says its title out of sight as where the "
                          f"keyboard stands: {titled!r}")
    return faults


def role_said(utterance, role, words=None):
    """Whether the utterance says a control of `role` (Orca's words for it, in either of its languages), as whole
    words: "tab" is no word of "table"."""
    return any(re.search(r"(?<!\w)" + re.escape(r) + r"(?!\w)", utterance.lower())
               for r in (words or ROLE_WORDS[role]))


# What Orca says of a radio button, in either language (the role's name on the bus, localised).
RADIO_WORDS = ("radio button", "radio", "زر مذياع", "مذياع")


def export_said(said, t):
    """Orca has said the Export button (the control, not the export's notice)."""
    return any(t["common.export"] in u and role_said(u, "push button") and not any(n in u for n in NOTIFICATION)
               for u in said)


def exported(said, t):
    """Orca has said that the rows were exported (the export's words of any plural form, with their count)."""
    forms = [re.escape(v).replace(re.escape("{{count}}"), r"[\d٠-٩,٬]+") for k, v in t.items()
             if k.startswith("excel.done_")]
    return any(re.search(f, u) for u in said for f in forms)


# The statuses of the tasks: the step, the key of the words Orca must say there as a notification, and the
# language (the step's own, or the one switched to).
STATUSES = [
    ("Enter is refused", "auth.errors.invalid", "own"),
    ("Enter adds the customer", "customers.created", "own"),
    ("Create makes the discount", "discounts.createdToast", "own"),
    ("Approve the first request", "staff.decisionSaved", "own"),
    ("Switch language", "language.switched", "other"),
    ("Enter asks", "talira.thinking", "other"),
]
NOTIFICATION = ("notification", "إشعار")


def judge(heard, order, lang, tables, email, code, shown):
    """Holds what Orca said at each step to what a reader must hear there."""
    t = tables[lang]
    other = tables["ar" if lang == "en" else "en"]
    faults = []
    print(f"[{lang}] Orca said:", flush=True)
    for step in order:
        print(f"  {step}: {heard.get(step, [])}", flush=True)

    def said(step):
        return " ".join(heard.get(step, []))

    if t["auth.email"] in said("start"):
        faults.append(f"[{lang}] sign-in starts in the e-mail field, not at the page: {said('start')!r}")
    # Said, not only taken as the place of focus (those lines of the log start with its role in brackets).
    if not any(w.startswith(t["auth.welcome"]) for w in heard.get("start", [])):
        faults.append(f"[{lang}] sign-in does not say its page as the window comes forward: {said('start')!r}")
    if t["auth.email"] not in said("Tab to the e-mail field"):
        faults.append(f"[{lang}] the first Tab does not say the e-mail field: {said('Tab to the e-mail field')!r}")
    pw = said("Tab to the password")
    if t["auth.password"] not in pw or ("password" not in pw.lower() and "كلمة" not in pw):
        faults.append(f"[{lang}] the password field is not read as one: {pw!r}")
    typed = heard.get("type the access code", [])
    if any(len(w) == 1 and w in code for w in typed) or any(code in " ".join(v) for v in heard.values()):
        faults.append(f"[{lang}] the access code is spoken: {typed!r}")
    for step, value in (("back to its name by Shift+Tab", "Night Owl"), ("on to its Arabic name again", "البومة")):
        if value not in said(step):
            faults.append(f"[{lang}] {step}: the field's text {value!r} is not said as it takes the focus: "
                          f"{said(step)!r}")
    home = said("Enter signs in")
    if "heading" not in home and "عنوان" not in home:
        faults.append(f"[{lang}] signing in says no new page: {home!r}")
    palette = said("Ctrl+K opens the palette")
    if palette.count("dialog") != 1:
        faults.append(f"[{lang}] the palette does not read as one dialog: {palette!r}")
    # The selected page and the count the palette shows, said together as a notification.
    chosen, count = shown.get("palette", (None, 0))
    if not chosen:
        faults.append(f"[{lang}] the palette shows no selected page on the bus")
    elif not any(chosen in u and count_said(u, t, count) and any(n in u for n in NOTIFICATION)
                 for u in heard.get("type in the palette", [])):
        faults.append(f"[{lang}] typing in the palette does not say the selected page {chosen!r} and its count "
                      f"({count} shown) as a notification: {said('type in the palette')!r}")
    # A page opened says its title first: nothing of the window (a panel with its texts) before it.
    for step in order:
        if step != "Enter chooses the page" and not step.startswith("Enter opens "):
            continue
        if step == "Enter opens the row" or step == "Enter opens the item":
            continue
        spoken = [w for w in heard.get(step, []) if not KEY_ECHO.fullmatch(w) and not any(n in w for n in NOTIFICATION)]
        first = next((i for i, w in enumerate(spoken) if "heading" in w or "عنوان" in w), None)
        if first:
            faults.append(f"[{lang}] {step}: {spoken[:first]!r} is said before the page's title")
    label = t.get("nav.customers", "Customers")
    if label not in said("Enter chooses the page"):
        faults.append(f"[{lang}] choosing Customers does not say the page: {said('Enter chooses the page')!r}")
    # Each stop said with the name and the role the bus gives it; a cell of the list with its row's other cells.
    rows = []
    for step in order:
        if not re.fullmatch(r"(Tab|Down) \d+ on the page", step):
            continue
        words = " ".join(w for w in heard.get(step, []) if not KEY_ECHO.fullmatch(w))
        role, name, row = shown.get(step, ("", "", []))
        if not words:
            faults.append(f"[{lang}] {step}: nothing is said")
            continue
        if not name:
            faults.append(f"[{lang}] {step}: the {role} reached has no name: {words!r}")
        elif name not in words:
            faults.append(f"[{lang}] {step}: the name {name!r} of the {role} is not said: {words!r}")
        if role in ROLE_WORDS and not any(r in words.lower() for r in ROLE_WORDS[role]):
            faults.append(f"[{lang}] {step}: the {role} {name!r} is not said as one: {words!r}")
        if role == "table cell" and row:
            # A cell drawn as a lone dash holds no value, and Orca at its usual punctuation level says nothing
            # for it.
            missing = [c for c in row if c not in words and not NO_VALUE.fullmatch(c)]
            if missing:
                faults.append(f"[{lang}] {step}: the row of {name!r} is said without its cells {missing!r}: {words!r}")
            else:
                rows.append(words)
    if not rows:
        faults.append(f"[{lang}] no row of the list is read as a row with its cells")
    for step in order:
        # Moving down the list, a reader reads each row it comes to.
        if not re.fullmatch(r"Down \d+ in the discounts", step):
            continue
        words = " ".join(w for w in heard.get(step, []) if not KEY_ECHO.fullmatch(w))
        role, name, row = shown.get(step, ("", "", []))
        missing = [c for c in row if c not in words and not NO_VALUE.fullmatch(c)]
        if missing:
            faults.append(f"[{lang}] {step}: the row of {name!r} is said without its cells as they read {missing!r}: "
                          f"{words!r}")
    # Every status said as it comes, as a notification (the way a reader presents it as it appears).
    for step, key, which in STATUSES:
        words = plain((t if which == "own" else other)[key])
        if not any(words in u and any(n in u for n in NOTIFICATION) for u in heard.get(step, [])):
            faults.append(f"[{lang}] {step}: the status {words!r} is not said: {said(step)!r}")
    # The save panel stands over the window: nothing of the window is said over it (the export's busy notice
    # among them), from the panel's opening until it is answered.
    export = heard.get("Export", [])
    panel_at = next((i for i, u in enumerate(export) if "dialog" in u or "حوار" in u), len(export))
    over = [u for u in export[panel_at + 1:] + heard.get("the save panel stands", [])
            if any(n in u for n in NOTIFICATION)]
    if over:
        faults.append(f"[{lang}] while the save panel stands open the window under it says {over!r}")
    if not any(exported([u], t) and any(n in u for n in NOTIFICATION) for u in heard.get("Enter saves the file", [])):
        faults.append(f"[{lang}] the export does not say what it exported: {said('Enter saves the file')!r}")
    # The chat's answer said after its working line, as a notification holding the words the page shows.
    asked = heard.get("Enter asks", [])
    at = next((i for i, u in enumerate(asked) if other["talira.thinking"] in u), len(asked))
    answer = " ".join(shown.get("answer", "").split())
    if not answer:
        faults.append(f"[{lang}] the chat shows no answer on the bus")
    elif not any(answer in " ".join(u.split()) and any(n in u for n in NOTIFICATION) for u in asked[at + 1:]):
        faults.append(f"[{lang}] the chat's answer {answer!r} is not said as a notification: {asked!r}")
    if shown.get("switch notice"):
        faults.append(f"[{lang}] the notice {shown['switch notice'][0]!r} stays on the bus after it was said")
    again = heard.get("Enter asks again", [])
    if answer and any(answer in " ".join(u.split()) for u in again):
        faults.append(f"[{lang}] the chat's first answer is said again as the second question is asked: {again!r}")
    at2 = next((i for i, u in enumerate(again) if other["talira.thinking"] in u), len(again))
    if not any(any(n in u for n in NOTIFICATION) and not (answer and answer in " ".join(u.split()))
               for u in again[at2 + 1:]):
        faults.append(f"[{lang}] the chat's second answer is not said after its working line: {again!r}")
    # The keyboard stays where the question was asked while the answer comes.
    if shown.get("after the answer") != ("text", other["talira.question"]):
        faults.append(f"[{lang}] after the chat's answer the keyboard is on {describe(shown.get('after the answer'))}, "
                      f"not in the question")
    code_shown = shown.get("code", "")
    if not any(code_shown and code_shown in u and any(n in u for n in NOTIFICATION)
               for u in heard.get("Enter issues the code", [])):
        faults.append(f"[{lang}] the activation code {code_shown!r} is not said as it shows: "
                      f"{said('Enter issues the code')!r}")
    phone_error = plain(t["customers.errors.phoneInvalid"])
    if phone_error not in said("Enter is refused for the phone"):
        faults.append(f"[{lang}] a phone too short is refused without its error said: "
                      f"{said('Enter is refused for the phone')!r}")
    if phone_error in said("type the rest of the phone"):
        faults.append(f"[{lang}] the phone's error is said while the number is being typed: "
                      f"{said('type the rest of the phone')!r}")
    title, message = shown.get("question", ("", ""))
    if not message:
        faults.append(f"[{lang}] the delete question {title!r} reads without its message on the bus")
    elif message not in said("Delete asks first"):
        faults.append(f"[{lang}] the delete question {title!r} is said without its message {message!r}: "
                      f"{said('Delete asks first')!r}")
    entry = shown.get("menu entry") or ("", "")
    opening = said("Account opens its menu")
    if t["common.account"] not in opening or entry[1] not in opening:
        faults.append(f"[{lang}] the account menu opens without its name said before its entry {entry[1]!r}: "
                      f"{opening!r}")
    # A menu is said as one, not as a list.
    for step in ("Account opens its menu", "Columns opens its menu"):
        if not re.search(r"(?<!\w)menu(?!\w)(?! item)", said(step).lower()) or role_said(said(step), "list"):
            faults.append(f"[{lang}] {step}: the menu is not said as a menu: {said(step)!r}")
    # A column toggled says which, with its new state.
    column = (shown.get("columns entry") or ("", ""))[1]
    toggled = heard.get("Space toggles a column", [])
    other_kit = KIT_TEXTS["ar" if lang == "en" else "en"]
    if not column or not any(column in u and (other_kit["checked"] in u or other_kit["notChecked"] in u)
                             for u in toggled):
        faults.append(f"[{lang}] a column toggled with Space is not said with its name {column!r}: {toggled!r}")
    done = said("Enter issues the code")
    if other["common.done"] not in done or "button" not in done:
        faults.append(f"[{lang}] the keyboard is not said on Done as the code shows: {done!r}")
    if not any(w in said("Enter opens the row") for w in ("dialog", "حوار")):
        faults.append(f"[{lang}] opening a row does not say the panel it opens: {said('Enter opens the row')!r}")
    typed = heard.get("type a wrong access code", [])
    if any(len(w) == 1 and w in "wrong-" + code[:4] for w in typed):
        faults.append(f"[{lang}] the code typed is spoken: {typed!r}")
    # A save refused again: the keyboard back in the first field in error, its error said again.
    refusal = shown.get("refusal", "")
    again = said("Create again with no name")
    if not refusal:
        faults.append(f"[{lang}] a discount with no name shows no error on the bus")
    elif shown.get("after the refusal") != ("text", t["discounts.discountName"]) \
            or t["discounts.discountName"] not in again or refusal not in again:
        faults.append(f"[{lang}] Create pressed again with no name does not say the name field and its error "
                      f"{refusal!r}: {again!r}")
    # After the export, the keyboard on Export again, said as the button it is.
    if shown.get("after the export", ("", ""))[:2] != ("push button", t["common.export"]) \
            or not export_said(heard.get("Enter saves the file", []), t):
        faults.append(f"[{lang}] after the export the keyboard is on {describe(shown.get('after the export'))}, not "
                      f"said back on Export: {said('Enter saves the file')!r}")
    # The team's notice said as it appears, as a notification.
    notice = shown.get("payroll notice", "")
    opened = heard.get(f"Enter opens {other['nav.payroll']}", [])
    if not notice:
        faults.append(f"[{lang}] the payroll with a branch in scope shows no notice on the bus")
    elif not any(notice in u and any(n in u for n in NOTIFICATION) for u in opened):
        faults.append(f"[{lang}] the payroll's notice {notice!r} is not said as it appears: {opened!r}")
    # The opened item's first price right after its head.
    item, cell = shown.get("after the head", ("", None))
    words = said("Tab after the item's head")
    if cell is None or cell[0] != "text" or item not in cell[1]:
        faults.append(f"[{lang}] Tab after the opened item {item!r} goes to {describe(cell)}, not to its first price")
    elif cell[1] not in words or not role_said(words, "text"):
        faults.append(f"[{lang}] the price {cell[1]!r} after its item's head is not said as a field: {words!r}")
    # The items' tabs bar read as page tabs.
    # What is said of the tab itself (the utterance with its name): not the echo of the Tab key, which says "tab"
    # whatever the keyboard reached.
    tabs = shown.get("items tabs")
    tab_step = next((step for step in reversed(order) if step.endswith("to the items' tabs")), "")
    of_tab = [u for u in heard.get(tab_step, []) if not KEY_ECHO.fullmatch(u) and tabs and tabs[1] and tabs[1] in u]
    if tabs is None or tabs[0] != "page tab":
        faults.append(f"[{lang}] the items' tabs bar is reached as {describe(tabs)}, not as a page tab")
    elif not of_tab or not any(role_said(u.replace(tabs[1], ""), "page tab") for u in of_tab) \
            or any(role_said(u, "radio button", RADIO_WORDS) for u in of_tab):
        faults.append(f"[{lang}] the items' tab {tabs[1]!r} is not said as a page tab: {said(tab_step)!r}")
    faults += values_said(heard, lang, other, shown)
    return faults


if __name__ == "__main__":
    sys.exit(main())
