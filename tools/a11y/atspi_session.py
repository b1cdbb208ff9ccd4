"""The dashboard on a private desktop, read as a screen reader reads it.

A run of its own: a network namespace (so the demo service takes the build's port whatever else runs on
the machine), an X server, a session bus with the accessibility bus on it, the demo service and
palvo_dashboard, and pyatspi reading the program's tree. Used by the accessibility bus test, the Orca test
and the census (tools/a11y/bus_census.py). Run with Debian's own interpreter (/usr/bin/python3), which has
pyatspi.
"""

import argparse
import fcntl
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM = "palvo_dashboard"
LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")

# What a reader counts as a control: what takes a press, a choice or text.
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "page tab",
    "text", "password text", "entry", "spin button", "slider", "link", "menu item",
    "check menu item", "radio menu item", "list item", "tree item", "switch", "table cell",
}
TEXT_ROLES = {"text", "password text", "entry"}
# What holds a row's controls together, so that a control's name is told apart by its row.
ROW_ROLES = {"table row", "list item", "tree item"}


def desktop_arguments():
    """The arguments of a test that reads the program on a desktop of its own."""
    parser = argparse.ArgumentParser()
    for name in ("--dashboard", "--demo-service", "--base-url", "--tables", "--tools"):
        parser.add_argument(name, required=True)
    parser.add_argument("--languages", default="en,ar")
    return parser


class Failure(Exception):
    """A part of the run could not be brought up, or a check failed; the message says which."""


def service_port(base_url):
    """The port of the program's service address, which must be on this machine's loopback."""
    m = re.match(r"^http://127\.0\.0\.1:(\d+)$", base_url)
    if not m:
        raise Failure(f"the program's service address {base_url} is not on this machine's loopback")
    return int(m.group(1))


class Session:
    """The private desktop: its processes, their logs and the environment they share."""

    def __init__(self, workdir=None, keep=False):
        self.workdir = workdir or tempfile.mkdtemp(prefix="palvo-a11y-")
        self.keep = keep
        self.children = []
        self.logs = []
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY",
                                 "QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.workdir, "run")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        os.environ["XDG_RUNTIME_DIR"] = self.env["XDG_RUNTIME_DIR"]
        self.launcher = None
        self.a11y_address = None
        self.layout = "us"  # the X server's keyboard as it starts

    # --- processes -------------------------------------------------------------------------------

    def start(self, argv, env=None, **kw):
        try:
            proc = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL, **kw)
        except OSError as e:
            raise Failure(f"cannot start {argv[0]}: {e}")
        self.children.append(proc)
        return proc

    def stop(self, proc, seconds=10):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(timeout=seconds)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        if proc in self.children:
            self.children.remove(proc)

    def close(self):
        for proc in reversed(list(self.children)):
            self.stop(proc, 5)
        if not self.keep:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def log_tails(self, lines=15):
        out = []
        for proc in self.children:
            if proc.poll() is not None:
                out.append(f"--- {os.path.basename(str(proc.args[0]))} had ended with {proc.returncode}")
        for path in self.logs:
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    tail = f.read().splitlines()[-lines:]
            except OSError:
                continue
            out.append(f"--- the end of {os.path.basename(path)}:\n" + "\n".join(tail))
        return "\n".join(out)

    # --- the desktop -----------------------------------------------------------------------------

    def start_x(self):
        """The X server first: the registry synthesises a reader's keys on it."""
        xvfb = shutil.which("Xvfb")
        if xvfb is None:
            raise Failure("the X server cannot be started: Xvfb is missing (bash scripts/install-deps installs xvfb)")
        # One X server starts at a time on this machine: servers starting together compile the same keyboard
        # map into one shared file of the system's, and one of them then fails on the other's half-written copy
        # ("XKB: Failed to compile keymap"). The lock goes once the server has said its display.
        lock = _xvfb_lock or open(os.path.join(tempfile.gettempdir(), XVFB_LOCK_NAME), "w")
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            self._start_x(xvfb)
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)
            if lock is not _xvfb_lock:
                lock.close()

    def _start_x(self, xvfb):
        read_fd, write_fd = os.pipe()
        self.logs.append(os.path.join(self.workdir, "xvfb.log"))
        # -noreset: the server would otherwise start over each time its last client leaves (a short-lived
        # one, before the program has connected or between two of its runs), refusing whoever connects meanwhile.
        self.start([xvfb, "-displayfd", str(write_fd), "-screen", "0", "1440x900x24", "-nolisten", "tcp", "-noreset"],
                   pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=open(self.logs[-1], "w"))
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
            raise Failure("the X server (Xvfb) did not start")
        self.env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = self.env["DISPLAY"]

    def start_session_bus(self):
        daemon = shutil.which("dbus-daemon")
        if daemon is None:
            raise Failure("the session bus cannot be started: dbus-daemon is missing "
                          "(bash scripts/install-deps installs dbus)")
        proc = self.start([daemon, "--session", "--nofork", "--nopidfile", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = read_line(proc, r"^(unix:\S+)$", 10, "the session bus (dbus-daemon)").group(1)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        from gi.repository import Gio, GLib  # noqa: E402 (the bus address must be set first)
        self.Gio, self.GLib = Gio, GLib
        self.session = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

    def start_a11y_bus(self):
        """at-spi-bus-launcher, which runs the accessibility bus and its registry; its address."""
        path = next((p for p in LAUNCHERS if os.access(p, os.X_OK)), None)
        if path is None:
            raise Failure("the accessibility bus cannot be started: at-spi-bus-launcher is missing "
                          "(bash scripts/install-deps installs at-spi2-core)")
        self.launcher = self.start([path, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.monotonic() + 10
        while not self.has_owner("org.a11y.Bus"):
            if time.monotonic() > deadline:
                raise Failure("the accessibility bus cannot be started: at-spi-bus-launcher took no name on the "
                              "session bus")
            time.sleep(0.1)
        try:
            self.a11y_address = self.call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None)[0]
        except self.GLib.Error as e:
            raise Failure(f"the accessibility bus cannot be started: {e.message}")
        return self.a11y_address

    def stop_a11y_bus(self):
        """Ends the launcher with the bus and registry it started, as a desktop turning accessibility off."""
        if self.launcher is None:
            return
        try:
            os.killpg(self.launcher.pid, 15)
        except ProcessLookupError:
            pass
        self.stop(self.launcher)
        self.launcher = None
        deadline = time.monotonic() + 10
        while self.has_owner("org.a11y.Bus") and time.monotonic() < deadline:
            time.sleep(0.1)

    def start_desktop(self, enabled=True):
        self.start_x()
        self.start_session_bus()
        self.start_a11y_bus()
        if enabled:
            self.set_enabled(True)

    def call(self, name, path, iface, method, args):
        reply = self.session.call_sync(name, path, iface, method, args, None, self.Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()

    def a11y_call(self, name, path, iface, method, args=None):
        """A call on the accessibility bus itself (its registry), on a connection of the session's own."""
        if getattr(self, "_a11y", None) is None or self._a11y_for != self.a11y_address:
            self._a11y = self.Gio.DBusConnection.new_for_address_sync(
                self.a11y_address,
                self.Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | self.Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
            self._a11y_for = self.a11y_address
        reply = self._a11y.call_sync(name, path, iface, method, args, None, self.Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0]

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         self.GLib.Variant("(s)", (name,)))[0]

    def set_enabled(self, on):
        """Turns accessibility on or off as a screen reader starting or stopping does."""
        for prop in ("IsEnabled", "ScreenReaderEnabled"):
            self.call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      self.GLib.Variant("(ssv)", ("org.a11y.Status", prop, self.GLib.Variant("b", on))))

    # --- the programs ----------------------------------------------------------------------------

    def start_service(self, binary, port):
        """The demo service on `port`: its access code and its people ({"owner": address, ...})."""
        self.logs.append(os.path.join(self.workdir, "demo-service.log"))
        with open(self.logs[-1], "w") as out:
            proc = self.start([binary, "--port", str(port)], stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            with open(self.logs[-1], encoding="utf-8", errors="replace") as f:
                text = f.read()
            m = re.search(r"^Access code: ([a-z2-9-]+)$", text, re.M)
            people = dict(re.findall(r"^  (\w+)\s+(\S+@\S+)$", text, re.M))
            if m and people:
                return m.group(1), people
            if proc.poll() is not None:
                break
            time.sleep(0.1)
        raise Failure(f"the demo service did not start on port {port}")

    def start_dashboard(self, binary, lang, extra_env=None):
        home = tempfile.mkdtemp(prefix=f"home-{lang}-", dir=self.workdir)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
        env.update(LANG="en_US.UTF-8" if lang == "en" else "ar_EG.UTF-8", LANGUAGE=lang, LC_ALL="")
        # What is read here is the accessibility tree, which is the same however the window is drawn. Drawn
        # through OpenGL, the X server here has only Mesa's software rasteriser, whose threads took three
        # quarters of the processor these reads cost (and kept Orca waiting); Qt Quick's own software renderer
        # draws the same scene for a fraction of that. A caller may still ask for another (QT_QUICK_BACKEND).
        env.setdefault("QT_QUICK_BACKEND", "software")
        env.update(extra_env or {})
        self.logs.append(os.path.join(self.workdir, f"dashboard-{lang}-{len(self.logs)}.log"))
        return self.start([binary], env=env, stdout=open(self.logs[-1], "w"), stderr=subprocess.STDOUT)

    def xdotool(self, *args, timeout=60):
        tool = shutil.which("xdotool")
        if tool is None:
            raise Failure("xdotool is missing (bash scripts/install-deps installs it)")
        return subprocess.run([tool, *args], env=self.env, stdout=subprocess.DEVNULL, timeout=timeout)

    def screen(self):
        """What the X server shows now (its root window, read with xwd), or None when it cannot be read."""
        tool = shutil.which("xwd")
        if tool is None:
            raise Failure("xwd is missing (bash scripts/install-deps installs x11-apps)")
        out = subprocess.run([tool, "-silent", "-root"], env=self.env, capture_output=True, timeout=30)
        return Screen(out.stdout) if out.returncode == 0 and len(out.stdout) > 100 else None

    def focus_window(self):
        """The program's window takes the keyboard (there is no window manager here to give it)."""
        self.xdotool("search", "--sync", "--onlyvisible", "--class", f"^{PROGRAM}$", "windowfocus", timeout=20)

    def keys(self, *names):
        for name in names:
            # A letter in a shortcut (ctrl+k) is on the Latin keyboard; Tab, Return and the like are on both.
            if len(name.rsplit("+", 1)[-1]) == 1:
                self.keyboard_layout("us")
            self.xdotool("key", name)

    def type_text(self, text):
        """Types as a person does on the keyboard of the text's script. A letter the keyboard lacks xdotool
        types by mapping a spare key to it and taking the mapping back at once; a program that reads its keyboard
        map late (Qt while a screen reader holds each key) then finds that key mapped to nothing, and the screen
        reader, handed a key with no symbol, drops it."""
        self.keyboard_layout("ara" if any("\u0600" <= c <= "\u06ff" for c in text) else "us")
        self.xdotool("type", "--delay", "5", text)

    def keyboard_layout(self, layout):
        if self.layout == layout:
            return
        tool = shutil.which("setxkbmap")
        if tool is None:
            raise Failure("setxkbmap is missing (bash scripts/install-deps installs x11-xkb-utils)")
        # The keyboard map is compiled by xkbcomp, whose output other X servers of the machine compile beside
        # it: a compile that met another's fails once ("Error loading new keyboard description") and succeeds
        # when asked again.
        for attempt in range(5):
            done = subprocess.run([tool, "-layout", layout], env=self.env, timeout=20, capture_output=True, text=True)
            if done.returncode == 0:
                self.layout = layout
                return
            time.sleep(0.5 * (attempt + 1))
        raise Failure(f"setxkbmap -layout {layout} failed five times: {done.stderr.strip() or done.returncode}")


class Screen:
    """A picture of the screen in the X server's own dump format (xwd, ZPixmap of 24 or 32 bits a pixel)."""

    def __init__(self, data):
        import struct
        head = struct.unpack(">25I", data[:100])
        size, form, self.width, self.height = head[0], head[2], head[4], head[5]
        self.bits, self.line, masks, colours = head[11], head[12], head[14:17], head[19]
        if form != 2 or self.bits not in (24, 32):
            raise Failure(f"the screen's picture is of a kind not read here (format {form}, {self.bits} bits)")
        self.order = "little" if head[7] == 0 else "big"
        self.shifts = [(m & -m).bit_length() - 1 for m in masks]
        self.data, self.start = data, size + colours * 12

    def lightness(self, x, y):
        """How light the pixel at (x, y) is, from 0 to 255."""
        step = self.bits // 8
        at = self.start + y * self.line + x * step
        value = int.from_bytes(self.data[at:at + step], self.order)
        r, g, b = ((value >> s) & 0xFF for s in self.shifts)
        return (299 * r + 587 * g + 114 * b) // 1000

    def ink(self, box, inset=4, contrast=60):
        """What `box` (x, y, width, height) draws on its ground, inside its edge: (the pixels, columns and rows that
        stand out from its commonest lightness by more than `contrast`)."""
        x, y, w, h = box
        left, top = max(0, x + inset), max(0, y + inset)
        right, bottom = min(self.width, x + w - inset), min(self.height, y + h - inset)
        if right <= left or bottom <= top:
            return 0, 0, 0
        seen = {}
        values = [[self.lightness(i, j) for i in range(left, right)] for j in range(top, bottom)]
        for row in values:
            for v in row:
                seen[v] = seen.get(v, 0) + 1
        ground = max(seen, key=seen.get)
        pixels, columns, rows = 0, set(), set()
        for j, row in enumerate(values):
            for i, v in enumerate(row):
                if abs(v - ground) > contrast:
                    pixels += 1
                    columns.add(i)
                    rows.add(j)
        return pixels, len(columns), len(rows)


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
    raise Failure(f"{what}: no answer within {seconds} s; it printed: {text.strip()[:400]!r}")


# The file whose lock an X server starts under (see Session.start_x), in the machine's /tmp.
XVFB_LOCK_NAME = "palvo-xvfb-start.lock"
_xvfb_lock = None


def in_private_network(marker="PALVO_A11Y_NETNS"):
    """Re-runs this script in a network namespace of its own, with loopback up, and a /tmp of its own.

    Returns False when no namespace can be made (the machine's loopback is used then)."""
    if os.environ.get(marker) == "1":
        if subprocess.run(["ip", "link", "set", "lo", "up"]).returncode != 0:
            raise Failure("loopback could not be brought up in the private network namespace")
        # A /tmp of its own too: the X server's display number and sockets are
        # then this run's alone, whatever other X servers the machine runs. Not
        # when the checkout or the build lies under /tmp: a fresh /tmp would hide
        # them (the X server then picks a free display by itself, -displayfd).
        here = [os.path.realpath(os.path.dirname(os.path.abspath(sys.argv[0]))), os.path.realpath(os.getcwd())]
        if not any(p == "/tmp" or p.startswith("/tmp/") for p in here):
            # The lock the X servers of every run start under is the machine's, opened before /tmp is this run's.
            global _xvfb_lock
            _xvfb_lock = open(os.path.join("/tmp", XVFB_LOCK_NAME), "w")
            subprocess.run(["mount", "-t", "tmpfs", "tmpfs", "/tmp"], stderr=subprocess.DEVNULL)
        return True
    unshare = shutil.which("unshare")
    if unshare and subprocess.run([unshare, "-rnm", "true"], stderr=subprocess.DEVNULL).returncode == 0 \
            and shutil.which("ip"):
        env = dict(os.environ, **{marker: "1"})
        os.execve(unshare, [unshare, "-rnm", sys.executable] + sys.argv, env)
    return False


def wait_for(probe, seconds, interval=0.25):
    """What `probe` gives once it gives something true, or None after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


class Node:
    """One object of the tree as read once: what a reader is told of it."""
    __slots__ = ("obj", "role", "name", "description", "states", "depth", "row", "actions", "value", "index",
                 "in_sidebar")

    def __init__(self, **kw):
        for k in self.__slots__:
            setattr(self, k, kw.get(k))


class Reader:
    """pyatspi over the session's accessibility bus."""

    def __init__(self):
        import pyatspi  # noqa: E402 (needs the session bus of the run)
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

    def read(self, root, everything=False, sidebar_name=None, skip_sidebar=False, hidden_too=False,
             sidebar_only=False):
        """Every object showing under `root` in reading order (only controls, headings, alerts, dialogs and
        tables unless `everything`), each with the row it stands in (the nearest table row or list item);
        `skip_sidebar` leaves out what the sidebar (the panel named `sidebar_name`) holds, `hidden_too` keeps
        what does not show (scrolled out of sight). `sidebar_only` keeps what the sidebar holds alone and ends the
        walk once the sidebar is read, so that a look at the sidebar costs no read of the page beside it."""
        S = self.at
        out = []
        sidebar_read = []

        def walk(node, depth, row, in_sidebar):
            if depth > 90 or len(out) > 30000 or sidebar_read:
                return
            try:
                states = node.getState()
                showing = states.contains(S.STATE_SHOWING) or hidden_too
                # The application and its windows may not say they show; below them what does not show is
                # off screen, with all it holds.
                if not showing and depth > 2:
                    return
                role = node.getRoleName()
                name = (node.name or "").strip()
                count = node.childCount
            except Exception:
                return
            here_sidebar = in_sidebar or (sidebar_name is not None and role == "panel" and name == sidebar_name)
            if here_sidebar and skip_sidebar:
                return
            keep = showing and (everything or role in CONTROL_ROLES or role in ROW_ROLES or role in (
                "heading", "alert", "dialog", "table", "notification", "progress bar", "panel", "label", "image",
                "filler", "chart", "list")) and (here_sidebar or not sidebar_only)
            if keep:
                names = {S.stateToString(s) for s in states.getStates()}
                try:
                    description = (node.description or "").strip()
                except Exception:
                    description = ""
                out.append(Node(obj=node, role=role, name=name, description=description, states=names, depth=depth,
                                row=row, in_sidebar=here_sidebar, index=len(out)))
            next_row = id(node) if role in ROW_ROLES else row
            if role == "table cell":
                # A table's cells stand in it directly: the row is the table's row of the cell.
                try:
                    next_row = (id(node.parent), node.parent.queryTable().getRowAtIndex(node.getIndexInParent()))
                except Exception:
                    next_row = id(node)
                if keep:
                    out[-1].row = next_row
            for i in range(count):
                try:
                    child = node.getChildAtIndex(i)
                except Exception:
                    continue
                if child is not None:
                    walk(child, depth + 1, next_row, here_sidebar)
            if sidebar_only and here_sidebar and not in_sidebar:
                sidebar_read.append(node)

        walk(root, 0, None, False)
        return out

    @staticmethod
    def actions(node):
        try:
            a = node.obj.queryAction()
            return [a.getName(i) for i in range(a.nActions)]
        except Exception:
            return []

    @staticmethod
    def value(node):
        try:
            return node.obj.queryValue().currentValue
        except Exception:
            return None

    @staticmethod
    def press(node):
        node.obj.queryAction().doAction(0)

    @staticmethod
    def centre(node, at):
        box = node.obj.queryComponent().getExtents(at.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2


class FocusTracker:
    """The object that last took the focus, as a reader hears it (its focus events), without walking the tree."""

    def __init__(self, reader):
        from gi.repository import GLib  # noqa: E402
        self.context = GLib.MainContext.default()
        self.at = reader.at
        self.focused = None
        self.notified = []  # the words of each notification shown (what the program announced)
        # Both in the order they came: ("focus", object) and ("notification", words).
        self.events = []
        self.at.Registry.registerEventListener(self._on_event, "object:state-changed:focused")
        self.at.Registry.registerEventListener(self._on_shown, "object:state-changed:showing")

    def _on_event(self, event):
        if event.detail1:
            self.focused = event.source
            self.events.append(("focus", event.source))

    def _on_shown(self, event):
        try:
            if event.detail1 and event.source.getRoleName() == "notification":
                words = (event.source.name or "").strip()
                self.notified.append(words)
                self.events.append(("notification", words))
        except Exception:
            pass

    def pump(self):
        while self.context.pending():
            self.context.iteration(False)

    def now(self):
        """(role, name) of the focused object, or None."""
        self.pump()
        try:
            return (self.focused.getRoleName(), (self.focused.name or "").strip()) if self.focused else None
        except Exception:
            return None

    def settled(self, still=6, seconds=10):
        """(role, name) of the object the focus comes to rest on: the same a quarter second apart `still` times
        running (at most `seconds`)."""
        seen, same = None, 0
        for _ in range(int(seconds / 0.25)):
            now = self.now()
            same = same + 1 if now == seen else 0
            seen = now
            if same >= still:
                break
            time.sleep(0.25)
        return seen

    def close(self):
        for listener, kind in ((self._on_event, "object:state-changed:focused"),
                               (self._on_shown, "object:state-changed:showing")):
            try:
                self.at.Registry.deregisterEventListener(listener, kind)
            except Exception:
                pass


def load_tables(root):
    """Every text of the program's tables by language ({"en": {key: text}, "ar": ...})."""
    import glob
    import json
    by_key = {"en": {}, "ar": {}}

    def flat(node, prefix, lang):
        for k, v in node.items():
            if isinstance(v, dict):
                flat(v, prefix + k + ".", lang)
            else:
                by_key[lang][prefix + k] = str(v)

    for lang in ("en", "ar"):
        for path in sorted(glob.glob(os.path.join(root, "**", "assets", "i18n", f"{lang}.json"), recursive=True)):
            with open(path, encoding="utf-8") as f:
                flat(json.load(f), "", lang)
    if not by_key["en"]:
        raise Failure(f"no translation tables under {root}")
    return by_key


def sign_in(session, reader, app, texts, email, code, seconds=90, home=""):
    """Types the address and the code where the bus says the fields are, presses "Sign in" through the bus and
    waits for the home page (its sidebar row selected; `home` None: for whatever page the person is taken to)."""
    def fields():
        nodes = reader.read(app)
        boxes = {n.name: n for n in nodes if n.role in TEXT_ROLES}
        button = next((n for n in nodes if n.role == "push button" and n.name == texts["auth.signIn"]), None)
        if texts["auth.email"] in boxes and texts["auth.password"] in boxes and button:
            return boxes, button
        return None

    found = wait_for(fields, 60)
    if not found:
        raise Failure("the sign-in page did not read its two fields and its button")
    boxes, button = found
    for label, value in ((texts["auth.email"], email), (texts["auth.password"], code)):
        x, y = Reader.centre(boxes[label], reader.at)
        session.xdotool("mousemove", str(x), str(y), "click", "1")
        session.type_text(value)
    reader.press(button)
    if home is None:
        # Out of the sign-in page, onto a page of the sidebar.
        arrived = lambda ns: any(n.role == "push button" and "selected" in n.states for n in ns) and not any(
            n.role == "push button" and n.name == texts["auth.signIn"] for n in ns)
    else:
        home = home or texts["nav.dashboard"]
        arrived = lambda ns: any(n.name == home and "selected" in n.states for n in ns)
    if not wait_for(lambda: arrived(reader.read(app)), seconds, 0.5):
        raise Failure(f"signing in as {email} did not reach the home page")


# Orca, Debian's screen reader, run as its launcher runs it but under the
# interpreter's own process name: the launcher refuses to start while another
# process named "orca" runs as the same user anywhere on the machine, and
# would be refused by this one. Its speech goes nowhere (no speech service);
# its debug log records every utterance it would make ("SPEECH OUTPUT"), a
# line at a time, so that what it said can be read as it goes.
ORCA_MAIN = r'''
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[2], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
'''


class Orca:
    """Orca reading the session's accessibility bus; `said()` is what it spoke once it has ended."""

    def __init__(self, session):
        self.session = session
        self.log = os.path.join(session.workdir, "orca-debug.log")
        prefs = os.path.join(session.workdir, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        env = dict(session.env, HOME=os.path.join(session.workdir, "orca-home"))
        os.makedirs(env["HOME"], exist_ok=True)
        session.logs.append(os.path.join(session.workdir, "orca.out"))
        self.proc = session.start(["/usr/bin/python3", "-c", ORCA_MAIN, self.log, prefs], env=env,
                                  stdout=open(session.logs[-1], "w"), stderr=subprocess.STDOUT)
        # The log as read so far: its whole lines, the bytes of the line being written, and how far it was read.
        self._lines, self._tail, self._read = [], b"", 0

    def ready(self, seconds=60):
        """Whether Orca has started and says it is on (its log is written as it goes only in part)."""
        return wait_for(lambda: self.proc.poll() is None and os.path.exists(self.log) and os.path.getsize(self.log) > 0,
                        seconds, 0.5) is not None

    def stop(self):
        """Ends Orca (it ends on a signal only once its next input event comes: a key) and reads its log."""
        if self.proc.poll() is None:
            self.proc.send_signal(15)
            for _ in range(20):
                self.session.keys("shift")
                try:
                    self.proc.wait(timeout=1)
                    break
                except subprocess.TimeoutExpired:
                    continue
        self.session.stop(self.proc)
        return self.said()

    def lines(self):
        """Every line of the log so far, the one being written last. The log grows to some hundred thousand lines
        and is asked for several times a second as a step waits on what Orca said: each look reads only what was
        written since the last and splits it at the ends of its whole lines (a character's bytes never straddle a
        newline), so that the words are those of the whole file split at once."""
        try:
            with open(self.log, "rb") as f:
                f.seek(self._read)
                fresh = f.read()
        except OSError:
            return list(self._lines)
        self._read += len(fresh)
        text = self._tail + fresh
        whole = text.rfind(b"\n") + 1
        if whole:
            self._lines += text[:whole].decode("utf-8", errors="replace").splitlines()
        self._tail = text[whole:]
        tail = self._tail.decode("utf-8", errors="replace").splitlines()
        return self._lines + tail if tail else self._lines

    @staticmethod
    def speech(lines):
        """The utterances among log lines, in order."""
        out = []
        for line in lines:
            m = re.search(r"SPEECH OUTPUT: '(.*)' ?\{'established", line)
            if m:
                out.append(m.group(1).strip())
        return out

    def said(self):
        """Every utterance in the log, in order."""
        return self.speech(self.lines())
