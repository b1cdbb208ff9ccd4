#!/usr/bin/env python3
"""The dashboard read through the accessibility bus, as a screen reader reads it.

Brings up a private session bus with the accessibility bus on it (at-spi-bus-launcher),
an X server (Xvfb) and the demo service, starts palvo_dashboard against the service as a
person starts it, and reads its tree with pyatspi: the sign-in page and the home page after
signing in (through the bus: the fields' text set and the button pressed as a reader does),
in English and in Arabic. Every control on screen must be named in the user's language (no
translation key, no text of the other language), the e-mail and password fields must read
as text fields and "Sign in" as a button, and a Tab must put the focus on a named control.
A second run turns accessibility on only once the program is running (a screen reader
started later) and expects the program to register then.

Everything runs in a private network namespace when one can be made, so the service can
take the build's own port (the program's address is fixed when it is built). It fails, and
says which, when a bus, the X server or the service cannot be started.

  a11y_bus_test.py --dashboard BIN --demo-service BIN --base-url URL --tables DIR
                   [--pages NAME,...]   also walk these sidebar pages and print a table
"""

import argparse
import glob
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = "palvo_dashboard"
OWNER = "mona@nile-roasters.example"

# What a reader counts as a control: what takes a press, a choice or text.
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "page tab",
    "text", "password text", "entry", "spin button", "slider", "link", "menu item",
    "check menu item", "radio menu item", "list item", "tree item", "switch",
}
TEXT_ROLES = {"text", "password text", "entry"}
# Names of the other language that are meant: each language is offered in its
# own tongue (the language choice on the settings page).
OWN_TONGUE = {"English", "العربية"}
KEY_SHAPE = re.compile(r"^[a-z][A-Za-z0-9_]*(\.[A-Za-z0-9_]+)+$")
ARABIC = re.compile(r"[\u0600-\u06FF]")
LATIN = re.compile(r"[A-Za-z]")

children = []
logs = []  # the programs' own output, shown when the test fails


def fail(message):
    print(f"a11y bus test: FAILED: {message}", flush=True)
    # Which helper program had already ended, and how: a server gone early
    # explains a client that could not reach it.
    for proc in children:
        if proc.poll() is not None:
            print(f"--- {os.path.basename(str(proc.args[0]))} had ended with {proc.returncode}", flush=True)
    stop_children()
    for path in logs:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                tail = f.read().splitlines()[-15:]
        except OSError:
            continue
        print(f"--- the end of {os.path.basename(path)}:", *tail, sep="\n", flush=True)
    sys.exit(1)


def stop_children():
    for proc in reversed(children):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
    children.clear()


def start(argv, env, **kw):
    try:
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, **kw)
    except OSError as e:
        fail(f"cannot start {argv[0]}: {e}")
    children.append(proc)
    return proc


def read_line(proc, pattern, seconds, what):
    """The first match of `pattern` in `proc`'s standard output within `seconds`."""
    deadline = time.monotonic() + seconds
    text = ""
    while time.monotonic() < deadline:
        if proc.poll() is not None and not select.select([proc.stdout], [], [], 0)[0]:
            break
        ready, _, _ = select.select([proc.stdout], [], [], 0.2)
        if not ready:
            continue
        chunk = os.read(proc.stdout.fileno(), 4096).decode(errors="replace")
        if not chunk:
            break
        text += chunk
        m = re.search(pattern, text, re.M)
        if m:
            return m
    fail(f"{what}: no answer within {seconds} s; it printed: {text.strip()[:400]!r}")


def in_private_network():
    """Re-runs this script in a network namespace of its own, with loopback up."""
    if os.environ.get("PALVO_A11Y_NETNS") == "1":
        if subprocess.run(["ip", "link", "set", "lo", "up"]).returncode != 0:
            fail("loopback could not be brought up in the private network namespace")
        # A /tmp of its own too: the X server's display number and sockets are
        # then this run's alone, whatever other X servers the machine runs. Not
        # when the checkout or the build lies under /tmp: a fresh /tmp would hide
        # them (the X server then picks a free display by itself, -displayfd).
        here = [os.path.realpath(os.path.dirname(os.path.abspath(__file__))), os.path.realpath(os.getcwd())]
        if not any(p == "/tmp" or p.startswith("/tmp/") for p in here):
            subprocess.run(["mount", "-t", "tmpfs", "tmpfs", "/tmp"], stderr=subprocess.DEVNULL)
        return
    unshare = shutil.which("unshare")
    if unshare and subprocess.run([unshare, "-rnm", "true"], stderr=subprocess.DEVNULL).returncode == 0 \
            and shutil.which("ip"):
        env = dict(os.environ, PALVO_A11Y_NETNS="1")
        os.execve(unshare, [unshare, "-rnm", sys.executable] + sys.argv, env)
    print("a11y bus test: no private network namespace here; using the machine's loopback", flush=True)


def load_tables(root):
    """Every text of the program's tables, by language, and every key."""
    texts = {"en": set(), "ar": set()}
    keys = set()
    by_key = {"en": {}, "ar": {}}

    def flat(node, prefix, lang):
        for k, v in node.items():
            if isinstance(v, dict):
                flat(v, prefix + k + ".", lang)
            else:
                keys.add(prefix + k)
                texts[lang].add(str(v))
                by_key[lang][prefix + k] = str(v)

    for lang in ("en", "ar"):
        for path in glob.glob(os.path.join(root, "**", "assets", "i18n", f"{lang}.json"), recursive=True):
            with open(path, encoding="utf-8") as f:
                flat(json.load(f), "", lang)
    if not by_key["en"]:
        fail(f"no translation tables under {root}")
    return texts, keys, by_key


class Bus:
    """The private session bus, the accessibility bus and the X server."""

    def __init__(self, workdir):
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY",
                                 "QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
        self.env["XDG_RUNTIME_DIR"] = os.path.join(workdir, "run")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        os.environ["XDG_RUNTIME_DIR"] = self.env["XDG_RUNTIME_DIR"]
        # The X server first: the registry synthesises a reader's keys on it.
        xvfb = shutil.which("Xvfb")
        if xvfb is None:
            fail("the X server cannot be started: Xvfb is missing (bash scripts/install-deps installs xvfb)")
        read_fd, write_fd = os.pipe()
        logs.append(os.path.join(workdir, "xvfb.log"))
        proc = start([xvfb, "-displayfd", str(write_fd), "-screen", "0", "1440x900x24", "-nolisten", "tcp"],
                     self.env, pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=open(logs[-1], "w"))
        os.close(write_fd)
        # The server writes the number and its newline apart, and dies if the
        # pipe is closed between the two: read through the newline.
        answer = b""
        deadline = time.monotonic() + 30
        while not answer.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_fd, 64) if ready else b""
            if not chunk:
                break
            answer += chunk
        number = answer.decode().strip() if answer.endswith(b"\n") else ""
        os.close(read_fd)
        if not number.isdigit():
            fail("the X server (Xvfb) did not start")
        self.env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        daemon = shutil.which("dbus-daemon")
        if daemon is None:
            fail("the session bus cannot be started: dbus-daemon is missing (bash scripts/install-deps installs dbus)")
        proc = start([daemon, "--session", "--nofork", "--nopidfile", "--print-address=1"], self.env,
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = read_line(proc, r"^(unix:\S+)$", 10, "the session bus (dbus-daemon)").group(1)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                         if os.access(p, os.X_OK)), None)
        if launcher is None:
            fail("the accessibility bus cannot be started: at-spi-bus-launcher is missing "
                 "(bash scripts/install-deps installs at-spi2-core)")
        start([launcher, "--launch-immediately"], self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        from gi.repository import Gio, GLib  # noqa: E402 (the bus address must be set first)
        self.Gio, self.GLib = Gio, GLib
        self.session = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        deadline = time.monotonic() + 10
        while not self._has_owner("org.a11y.Bus"):
            if time.monotonic() > deadline:
                fail("the accessibility bus cannot be started: at-spi-bus-launcher took no name on the session bus")
            time.sleep(0.1)
        try:
            self.a11y_address = self._call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None)[0]
        except GLib.Error as e:
            fail(f"the accessibility bus cannot be started: {e.message}")

    def _call(self, name, path, iface, method, args):
        reply = self.session.call_sync(name, path, iface, method, args, None, self.Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()

    def _has_owner(self, name):
        return self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          self.GLib.Variant("(s)", (name,)))[0]

    def set_enabled(self, on):
        """Turns accessibility on or off as a screen reader starting or stopping does."""
        for prop in ("IsEnabled", "ScreenReaderEnabled"):
            self._call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                       self.GLib.Variant("(ssv)", ("org.a11y.Status", prop, self.GLib.Variant("b", on))))


def start_service(binary, port, env, workdir):
    """The demo service on `port`; its access code. Its output goes to a file, which nothing blocks on."""
    logs.append(os.path.join(workdir, "demo-service.log"))
    with open(logs[-1], "w") as out:
        proc = start([binary, "--port", str(port)], env, stdout=out, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        with open(logs[-1], encoding="utf-8", errors="replace") as f:
            m = re.search(r"^Access code: ([a-z2-9-]+)$", f.read(), re.M)
        if m:
            return m.group(1)
        if proc.poll() is not None:
            break
        time.sleep(0.1)
    fail(f"the demo service did not start on port {port}")


def start_dashboard(binary, bus, lang, workdir):
    home = tempfile.mkdtemp(prefix=f"home-{lang}-", dir=workdir)
    env = dict(bus.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    locale = "en_US.UTF-8" if lang == "en" else "ar_EG.UTF-8"
    env.update(LANG=locale, LANGUAGE=lang, LC_ALL="")
    logs.append(os.path.join(workdir, f"dashboard-{lang}.log"))
    log = open(logs[-1], "w")
    return start([binary], env, stdout=log, stderr=subprocess.STDOUT)


class TimedOut(Exception):
    pass


def wait_for(what, seconds, probe):
    """What `probe` gives once it gives something; fails with `what` (or raises TimedOut without it)."""
    deadline = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            if not what:
                raise TimedOut()
            fail(f"{what} within {seconds} s")
        time.sleep(0.25)


class Reader:
    def __init__(self):
        import pyatspi  # noqa: E402 (needs the session bus of this run)
        self.at = pyatspi

    def app(self):
        desktop = self.at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                a = desktop.getChildAtIndex(i)
                if a is not None and a.name == PROGRAM:
                    return a
            except Exception:
                continue
        return None

    def controls(self, app):
        """Every control showing on screen: (object, role, name, states)."""
        out = []
        S = self.at

        def walk(node, depth):
            if depth > 80:
                return
            try:
                states = node.getState()
                if not states.contains(S.STATE_SHOWING) and depth > 2:
                    return
                role = node.getRoleName()
                if role in CONTROL_ROLES:
                    names = {S.stateToString(s) for s in states.getStates()}
                    out.append((node, role, (node.name or "").strip(), names))
                count = node.childCount
            except Exception:
                return
            for i in range(count):
                try:
                    child = node.getChildAtIndex(i)
                except Exception:
                    continue
                if child is not None:
                    walk(child, depth + 1)

        walk(app, 0)
        return out

    def named(self, app, role):
        """The names of everything of `role` showing under `app`."""
        S, out = self.at, []

        def walk(node, depth):
            if depth > 80:
                return
            try:
                if node.getRoleName() == role and node.getState().contains(S.STATE_SHOWING):
                    out.append((node.name or "").strip())
                count = node.childCount
            except Exception:
                return
            for i in range(count):
                try:
                    child = node.getChildAtIndex(i)
                except Exception:
                    continue
                if child is not None:
                    walk(child, depth + 1)

        walk(app, 0)
        return out

    @staticmethod
    def press_tab(env):
        """A Tab pressed on the program's window, which takes the keyboard first (no window manager here)."""
        tool = shutil.which("xdotool")
        if tool is None:
            fail("xdotool is missing (bash scripts/install-deps installs it)")
        subprocess.run([tool, "search", "--sync", "--onlyvisible", "--class", "^palvo_dashboard$", "windowfocus"], env=env,
                       stdout=subprocess.DEVNULL, timeout=20)
        time.sleep(0.3)
        subprocess.run([tool, "key", "Tab"], env=env, timeout=20)


def named_problems(controls, lang, texts, keys):
    """What is wrong with the controls' names: nameless, a key, the other language."""
    other = "ar" if lang == "en" else "en"
    problems = []
    for _, role, name, _ in controls:
        if not name:
            problems.append(f"{role} without a name")
        elif name in keys or KEY_SHAPE.match(name):
            problems.append(f"{role} named by a key: {name!r}")
        elif name in texts[other] and name not in texts[lang] and name not in OWN_TONGUE:
            problems.append(f"{role} named in the other language: {name!r}")
    return problems


def summary(controls):
    named = sum(1 for c in controls if c[2])
    roles = {}
    for c in controls:
        roles[c[1]] = roles.get(c[1], 0) + 1
    return len(controls), named, ", ".join(f"{r} {n}" for r, n in sorted(roles.items(), key=lambda x: -x[1]))


def read_sign_in(reader, app, lang, texts, keys, by_key):
    t = by_key[lang]
    sign_in, email_label, password_label = t["auth.signIn"], t["auth.email"], t["auth.password"]

    seen = []

    def page():
        seen[:] = reader.controls(app)
        return seen if any(r == "push button" and n == sign_in for _, r, n, _ in seen) else None

    try:
        controls = wait_for("", 40, page)
    except TimedOut:
        fail(f"[{lang}] the sign-in page read no button {sign_in!r} within 40 s; it read: "
             + "; ".join(f"{r} {n!r}" for _, r, n, _ in seen[:30]))
    problems = named_problems(controls, lang, texts, keys)
    if lang == "ar":
        problems += [f"{r} not in Arabic: {n!r}" for _, r, n, _ in controls
                     if n and not ARABIC.search(n) and n not in OWN_TONGUE]
    fields = {n: r for _, r, n, _ in controls if r in TEXT_ROLES}
    # The page's heading reads as one, by its text (a text with the heading
    # role read as a plain label without a name on this Qt).
    welcome = t["auth.welcome"]
    if welcome not in reader.named(app, "heading"):
        problems.append(f"no heading {welcome!r} (headings: {reader.named(app, 'heading')})")
    for label in (email_label, password_label):
        if label not in fields:
            problems.append(f"no text field named {label!r} (text fields: {sorted(fields)})")
    if problems:
        fail(f"[{lang}] sign-in page: " + "; ".join(problems))
    return controls


def check_tab(reader, app, lang, env):
    def focused():
        for _, role, name, states in reader.controls(app):
            if "focused" in states:
                return (role, name)
        return None

    for _ in range(3):
        reader.press_tab(env)
        try:
            hit = wait_for("", 3, focused)
        except TimedOut:
            continue
        if not hit[1]:
            fail(f"[{lang}] the control focused by Tab has no name ({hit[0]})")
        return hit
    fail(f"[{lang}] no control reads as focused after a Tab")


def sign_in(reader, controls, lang, by_key, code, env):
    """Types into the two fields where the bus says they are, then presses "Sign in" through the bus."""
    t = by_key[lang]
    fields = {n: o for o, r, n, _ in controls if r in TEXT_ROLES}
    for label, value in ((t["auth.email"], OWNER), (t["auth.password"], code)):
        box = fields[label].queryComponent().getExtents(reader.at.DESKTOP_COORDS)
        x, y = box.x + box.width // 2, box.y + box.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env, timeout=20)
        subprocess.run(["xdotool", "type", "--delay", "5", value], env=env, timeout=60)
    button = next(o for o, r, n, _ in controls if r == "push button" and n == t["auth.signIn"])
    button.queryAction().doAction(0)


def read_page(reader, app, lang, texts, keys, what, ready):
    def page():
        cs = reader.controls(app)
        return cs if ready(cs) else None

    controls = wait_for(f"[{lang}] {what} did not read", 90, page)
    # Counts settle once the page's reads have arrived.
    time.sleep(1.5)
    controls = reader.controls(app)
    problems = named_problems(controls, lang, texts, keys)
    if problems:
        fail(f"[{lang}] {what}: " + "; ".join(problems[:20]) + (f" (and {len(problems) - 20} more)"
                                                              if len(problems) > 20 else ""))
    return controls


def run_language(args, bus, lang, texts, keys, by_key, code, workdir, late):
    reader = Reader()
    proc = start_dashboard(args.dashboard, bus, lang, workdir)
    if late:
        time.sleep(4)
        bus.set_enabled(True)
    app = wait_for(f"[{lang}] {PROGRAM} did not appear on the accessibility bus"
                   + (" after accessibility was turned on" if late else ""), 60, reader.app)
    # A screen reader listens for changed values; the program then sends them.
    reader.at.Registry.registerEventListener(lambda event: None, "object:value-changed")
    rows = []
    controls = read_sign_in(reader, app, lang, texts, keys, by_key)
    rows.append(("sign-in", controls))
    role, name = check_tab(reader, app, lang, bus.env)
    print(f"[{lang}] Tab focused {role} {name!r}", flush=True)
    if late:
        # Found and read once it turned on: what the late reader needs.
        stop_program(proc)
        return rows
    sign_in(reader, reader.controls(app), lang, by_key, code, bus.env)
    home_label = by_key[lang]["nav.dashboard"]
    controls = read_page(reader, app, lang, texts, keys, "the home page",
                         lambda cs: any(n == home_label and "selected" in s for _, r, n, s in cs) or
                         (any(n == home_label for _, r, n, s in cs) and len(cs) > 15))
    rows.append(("home", controls))
    with open(logs[-1], encoding="utf-8", errors="replace") as f:
        unreadable = [line for line in f if "no ValueInterface" in line]
    if unreadable:
        kinds = sorted({m.group(1) for m in (re.search(r"obj=([A-Za-z_:]+)", l) for l in unreadable) if m})
        fail(f"[{lang}] the program sent {len(unreadable)} changed values a screen reader cannot read, from: "
             + ", ".join(kinds))
    for page in args.pages:
        label = by_key[lang].get(page, page)
        row = next((o for o, r, n, _ in reader.controls(app) if n == label and r in ("push button", "page tab")), None)
        if row is None:
            print(f"[{lang}] no sidebar row {label!r}", flush=True)
            continue
        row.queryAction().doAction(0)
        controls = read_page(reader, app, lang, texts, keys, f"the page {label!r}",
                             lambda cs, label=label: any(n == label and "selected" in s for _, r, n, s in cs))
        rows.append((label, controls))
    stop_program(proc)
    return rows


def stop_program(proc):
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dashboard", required=True)
    parser.add_argument("--demo-service", required=True)
    parser.add_argument("--base-url", required=True)
    parser.add_argument("--tables", required=True)
    parser.add_argument("--pages", default="")
    parser.add_argument("--languages", default="en,ar")
    args = parser.parse_args()
    args.pages = [p for p in args.pages.split(",") if p]
    in_private_network()
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi  # noqa: F401
    except (ImportError, ValueError) as e:
        fail(f"the screen reader's library cannot be loaded ({e}): bash scripts/install-deps installs python3-pyatspi")
    m = re.match(r"^http://127\.0\.0\.1:(\d+)$", args.base_url)
    if not m:
        fail(f"the program's service address {args.base_url} is not on this machine's loopback")
    texts, keys, by_key = load_tables(args.tables)
    workdir = tempfile.mkdtemp(prefix="palvo-a11y-")
    signal.signal(signal.SIGTERM, lambda *_: fail("stopped"))
    try:
        bus = Bus(workdir)
        code = start_service(args.demo_service, int(m.group(1)), bus.env, workdir)
        for lang in args.languages.split(","):
            bus.set_enabled(True)
            rows = run_language(args, bus, lang, texts, keys, by_key, code, workdir, late=False)
            for page, controls in rows:
                total, named, roles = summary(controls)
                print(f"[{lang}] {page}: {named} of {total} controls named; {roles}", flush=True)
        # A screen reader started while the program runs.
        bus.set_enabled(False)
        rows = run_language(argparse.Namespace(**{**vars(args), "pages": []}), bus, "en", texts, keys, by_key, code,
                            workdir, late=True)
        print("[late] the program registered once accessibility was turned on; "
              f"sign-in {summary(rows[0][1])[1]} of {summary(rows[0][1])[0]} named", flush=True)
    finally:
        stop_children()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
