#!/usr/bin/env python3
"""The dashboard read through the accessibility bus, as a screen reader reads it.

A private desktop (tools/a11y/atspi_session.py: a network namespace, an X server, a session bus with the
accessibility bus, the demo service and palvo_dashboard, started as a person starts it) read with pyatspi, in
English and in Arabic: the sign-in page (and its refused form), the home page after signing in through the bus, a
list page (Customers) with the dialog its add button opens (a long note typed in it), and the schedule. On every page read:

  - every control on screen is named in the user's language (no translation key, no text of the other language);
  - no two controls share a role and a name unless each stands in a row of its own (a table's row, a list item);
  - every dialog is named;
  - every label holds its words in its text interface (what a review of the screen and a braille line read), and a
    progress bar its name with its percent;
  - states are states: nothing says it is open or shut only in its description, nothing offers a press it does not
    take the focus for, a progress bar gives its value, an alert has words, the password field is one;
  - the sign-in fields and "Sign in" read as what they are, nothing of the form is focused as the page comes and
    the first Tab is the e-mail field, and a refused form's errors are the descriptions of their fields.

The command palette as it opens, nothing typed. On every read, no element placed away from where it is drawn (its
bus extents past the edge of the dialog, the table or the window it stands in) and no control read both as a push
button and as a check box.

Every page of the sidebar, and every tab of each, as the owner in both languages and as the platform's own staff: no bare
name shared by more than two controls (a row's button names what it acts on), every combo box with its open or shut
state, no table cell named by a record's raw value (a key, a flag, a key before its label), every table and chart
named, and a control that reads as checkable reads as a check box, a radio button or a switch (a toggle with its
state: the password's show mark, the schedule's coverage), and no page's tabs bar read as radio buttons (the
segmented controls of Approvals and Bundles, a choice among views, aside). And where the keyboard stands as dialogs and sheets open
(the stock transfer, the customer, the order sheet): on the first field, never on what removes something.

With a branch in scope, the values the pages draw, each figure after its caption: the home page's cards read through from
top to end, the tills' open bills and a till's report, an order's sheet, a member's sheet (its loyalty history a table), the
employees' table showing every column it says it has, the waste form saying at its quantity field and at Record waste
why that takes no press, a new booking's seats said as a table is ticked, the team board's note of a closed month and a
flag about oneself (the manager's).
PALVO_A11Y_VALUES_ONLY=1 reads these alone.
On every read no name is bare (two controls of one view reading one name while they do not stand in one row), no
one-of-N choice reads as a push button marked selected, no cell stands outside a table nor a table's head short of its
cells, no name holds markup and no page arrow goes by its word alone; with a branch in scope the views the walk meets
with nothing chosen are read as a person comes to them (Run.named_views).

Then a reader started after the program: accessibility turned on once the program runs, and the accessibility bus
stopped and started again under the running program (a fresh reader must find it and read it).

It fails, and says which, when a bus, the X server or the service cannot be started. With --shard K/N it reads the
K-th of N shards of all this (see shard_plan), on a desktop of its own: the N shards run side by side.

  a11y_bus_test.py --dashboard BIN --demo-service BIN --base-url URL --tables DIR --tools DIR [--languages en,ar]
                   [--shard K/N]
"""

import json
import os
import re
import subprocess
import sys
import time

# The desktop the program is read on (its --tools path, passed by the build, names the same folder).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "a11y"))
import atspi_session as A  # noqa: E402

KEY_SHAPE = re.compile(r"^[a-z][A-Za-z0-9_]*(\.[A-Za-z0-9_]+)+$")
ARABIC = re.compile(r"[\u0600-\u06FF]")
# Names of the other language that are meant: each language is offered in its own tongue.
OWN_TONGUE = {"English", "العربية"}


def named_problems(A, nodes, lang, tables):
    other = "ar" if lang == "en" else "en"
    own, others = set(tables[lang].values()), set(tables[other].values())
    keys = set(tables["en"]) | set(tables["ar"])
    problems = []
    for n in nodes:
        if n.role not in A.CONTROL_ROLES or (n.role == "table cell" and "focusable" not in n.states):
            continue
        if not n.name:
            problems.append(f"{n.role} without a name")
        elif n.name in keys or KEY_SHAPE.match(n.name):
            problems.append(f"{n.role} named by a key: {n.name!r}")
        elif n.name in others and n.name not in own and n.name not in OWN_TONGUE:
            problems.append(f"{n.role} named in the other language: {n.name!r}")
    return problems


# PALVO_A11Y_VALUES_ONLY=1: only the values the pages draw are read (a run of a few minutes while they are worked on).
VALUES_ONLY = os.environ.get("PALVO_A11Y_VALUES_ONLY") == "1"


# The marks of direction the formatting draws around a figure or a name: no part of a name or a description on the
# bus (a braille display and a search by name would meet them as characters).
DIRECTION_MARKS = re.compile("[\u200e\u200f\u061c\u202a-\u202e\u2066-\u2069]")


def marked_names(nodes):
    """Names and descriptions holding marks of direction."""
    return [f"{n.role} {DIRECTION_MARKS.sub('|', n.name or n.description)!r} holds marks of direction"
            for n in nodes if DIRECTION_MARKS.search(n.name or "") or DIRECTION_MARKS.search(n.description or "")]


# A name that opens with what separates words (". You don't have access…": a part before it was empty).
STRAY_STOP = re.compile(r"^\s*[.،,:;·]\s")


def stray_stops(nodes):
    """Names and descriptions that open with a separator."""
    return [f"{n.role} {n.name or n.description!r} opens with a separator" for n in nodes
            if STRAY_STOP.match(n.name or "") or STRAY_STOP.match(n.description or "")]


def point_of_chart(node):
    """Whether `node` is a point of a chart (read through the chart, drawn by it, no item of its own)."""
    try:
        return node.obj.parent.getRoleName() == "chart"
    except Exception:
        return False


def own_words_beside_controls(cell):
    """Whether a table's cell holds parts of its own and words of its own besides theirs (a till's status beside its
    "Open the other till"): a review that finds a cell's parts reads them, and the cell's own words only from its
    text. A cell of a row's controls alone (its Edit and Delete) is its parts' words."""
    try:
        count = cell.obj.childCount
        if count == 0:
            return False
        rest = cell.name
        for i in range(count):
            child = cell.obj.getChildAtIndex(i)
            if child is not None and child.name:
                rest = rest.replace(child.name.strip(), "")
        return bool(re.search(r"\w", rest))
    except Exception:
        return False


def review_texts(nodes):
    """Labels, progress bars, rows of lists that take no press and tables' cells holding controls whose text
    interface does not hold the words they are named by: a screen reader's review of the screen, its reading of a whole window and a braille line read an
    object by its text, and skip a label whose text is empty (a figure card, an open till, a margin row) or say only
    what a row holds (a branch's bar, not its rank, orders and revenue); a bar read so says its percent alone."""
    problems = []
    for n in nodes:
        passive_row = (n.role == "list item" and "focusable" not in n.states and not point_of_chart(n)) or (
            n.role == "table cell" and "focusable" not in n.states and own_words_beside_controls(n))
        if (n.role not in ("label", "progress bar") and not passive_row) or not n.name:
            continue
        try:
            text = n.obj.queryText()
            words = text.getText(0, text.characterCount)
        except Exception:
            words = ""
        if n.role == "label" and not words.strip():
            problems.append(f"label {n.name!r} holds no text a review of the screen reads")
        elif passive_row and n.name not in words:
            problems.append(f"the {n.role} {n.name!r} reads in a review as {words!r}, not as its words")
        elif n.role == "progress bar" and n.name not in words:
            problems.append(f"progress bar {n.name!r} reads in a review as {words!r}, not with what it measures")
    return problems


# What a panel drawing words or figures shows on its ground, at the least: that many pixels, over that many columns
# and rows (an icon or a divider alone stays under them).
INK_PIXELS, INK_COLUMNS, INK_ROWS = 60, 28, 6


def silent_panels(session, reader, nodes):
    """Panels that draw words or figures with no accessible words in them: a panel on screen with no name and no
    description, nothing under it on the bus with words (a name, a description or a text), whose box on the screen
    draws more than an icon or a line on its ground (a card of figures whose texts are none of the reader's)."""
    candidates = []
    for n in nodes:
        if n.role != "panel" or n.name or n.description:
            continue
        box = extents(reader, n)
        if not box or box[2] < 24 or box[3] < 16 or box[0] < 0 or box[1] < 0:
            continue
        worded = False
        for d in reader.read(n.obj, everything=True)[1:]:
            try:
                text = d.obj.queryText()
                words = text.getText(0, text.characterCount).strip()
            except Exception:
                words = ""
            if d.name or d.description or words:
                worded = True
                break
        if not worded:
            candidates.append((n, box))
    if not candidates:
        return []
    screen = session.screen()
    if screen is None:
        return ["the screen could not be read to look at its silent panels"]
    problems = []
    for n, box in candidates:
        pixels, columns, rows = screen.ink(box)
        if pixels >= INK_PIXELS and columns >= INK_COLUMNS and rows >= INK_ROWS:
            problems.append(f"a panel at {box} draws words or figures ({pixels} pixels over {columns} columns and "
                            f"{rows} rows) with no accessible words in it")
    return problems


def page_problems(A, C, reader, nodes, lang, tables):
    """Everything wrong with one read of the window."""
    problems = named_problems(A, nodes, lang, tables) + marked_names(nodes) + stray_stops(nodes)
    counts = C.census(reader, nodes, lang)
    problems += [f"names shared: {s}" for s in counts["detail"]["shared"]]
    problems += [f"state: {s}" for s in counts["detail"]["states"]]
    problems += ["a dialog without a name" for n in nodes if n.role == "dialog" and not n.name]
    problems += placement_problems(reader, nodes) + button_and_check_box(reader, nodes)
    problems += C.bare_names(nodes) + selected_buttons(nodes, tables[lang]) + table_shapes(reader, nodes)
    problems += markup_names(nodes) + bare_arrows(nodes, lang) + review_texts(nodes)
    return problems, counts


def extents(reader, node):
    """Where the bus says `node` stands on the screen: (x, y, width, height), or None."""
    try:
        e = node.obj.queryComponent().getExtents(reader.at.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    except Exception:
        return None


def window_boxes(reader, nodes):
    """Where the program's windows stand on the screen (its main window, a save panel over it)."""
    try:
        app = nodes[0].obj.getApplication()
    except Exception:
        return []
    boxes = []
    for i in range(app.childCount):
        try:
            e = app.getChildAtIndex(i).queryComponent().getExtents(reader.at.DESKTOP_COORDS)
        except Exception:
            continue
        if e.width > 0 and e.height > 0:
            boxes.append((e.x, e.y, e.width, e.height))
    return boxes


def inside(box, outer):
    x, y, w, h = box
    ox, oy, ow, oh = outer
    return x >= ox - 1 and y >= oy - 1 and x + w <= ox + ow + 1 and y + h <= oy + oh + 1


def placement_problems(reader, nodes):
    """What the bus places away from where it is drawn: an element standing past the edge of what holds it
    on screen (the window, the dialog it stands in, the table whose cell it is), as a row stop spanning a
    scrolled table's whole row, or an entry clipped away below the palette's edge."""
    problems = []
    windows = window_boxes(reader, nodes) if nodes else []
    holders = []  # (depth, role, name, box) of the dialogs and tables the walk is inside
    for n in nodes:
        while holders and holders[-1][0] >= n.depth:
            holders.pop()
        box = extents(reader, n)
        if not box or box[2] <= 0 or box[3] <= 0:
            continue
        if windows and not any(inside(box, w) for w in windows):
            problems.append(f"{n.role} {n.name!r} at {box} stands past the edge of the window")
        if holders:
            _, role, name, outer = holders[-1]
            x, y, w, h = box
            ox, oy, ow, oh = outer
            if x < ox - 1 or y < oy - 1 or x + w > ox + ow + 1 or y + h > oy + oh + 1:
                problems.append(f"{n.role} {n.name!r} at {box} stands past the edge of its {role} {name!r} at {outer}")
        if n.role in ("dialog", "table"):
            holders.append((n.depth, n.role, n.name, box))
    return problems


def button_and_check_box(reader, nodes):
    """A control read twice as two kinds: a push button and a check box of one name, one over the other or
    side by side in one line (a row pressable around its switch, each read)."""
    problems = []
    buttons = [n for n in nodes if n.role == "push button" and n.name]
    boxes = [n for n in nodes if n.role in ("check box", "switch", "toggle button") and n.name]
    for b in buttons:
        for c in boxes:
            if c.name != b.name:
                continue
            one, other = extents(reader, b), extents(reader, c)
            if not one or not other:
                continue
            (x1, y1, w1, h1), (x2, y2, w2, h2) = one, other
            across = max(x1, x2) - min(x1 + w1, x2 + w2)  # the gap between them (negative: they overlap)
            down = min(y1 + h1, y2 + h2) - max(y1, y2)  # how much of a line they share
            if across <= 24 and down >= min(h1, h2) / 2:
                problems.append(f"{b.name!r} reads both as a push button and as a {c.role}")
    return problems


# Texts of the kit's own table (not in the areas' JSON tables).
KIT_TEXTS = {
    "en": {"columns": "Columns", "moreActionsFor": "More actions for ", "previous": "Previous", "next": "Next"},
    "ar": {"columns": "الأعمدة", "moreActionsFor": "إجراءات أخرى: ", "previous": "السابق", "next": "التالي"},
}


# The segmented controls that stand under a page's heading as a choice of what the page shows, not as its
# tabs bar: they stay radio buttons (by their pages' sidebar labels).
SEGMENTED_CHOICES = {"nav.approvals", "nav.reportsBundles"}


def tabs_as_radios(nodes, page, t):
    """A page's tabs bar read as radio buttons: the first group of controls under the page's heading (its
    header's own buttons aside), radio buttons in a group named as the page or not at all (a filter's group is
    named by what it filters: "Status"), where a reader is owed page tabs."""
    if page in {t.get(k) for k in SEGMENTED_CHOICES}:
        return []
    heading = next((i for i, n in enumerate(nodes) if n.role == "heading"), None)
    if heading is None:
        return []
    own = {page, nodes[heading].name}
    radios, named = [], False
    for n in nodes[heading + 1:]:
        if n.role == "push button" and not radios:
            continue
        if n.role == "radio button":
            radios.append(n)
            continue
        if n.role in ("panel", "filler", "label", "image"):
            named = named or (n.role == "panel" and bool(n.name) and n.name not in own and not radios)
            continue
        break
    if len(radios) >= 2 and not named:
        return ["the tabs bar under the heading reads as radio buttons: " + ", ".join(repr(n.name) for n in radios)]
    return []


def branch_words(t):
    """The words a page says while it asks for a branch to be chosen (every "pick a branch" text of the tables)."""
    return {v for k, v in t.items() if re.search(r"(pick|choose|select)[A-Za-z]*Branch", k.rsplit(".", 1)[-1])}


def asks_branch(nodes, words):
    """Whether a read of a page asks for a branch to be chosen."""
    return any(w and (w in (n.name or "") or w in (n.description or "")) for n in nodes for w in words)


def rail_entry(node, t):
    """Whether `node` is an entry of a settings rail (a push button of the panel named as the settings)."""
    try:
        parent = node.obj.parent
        return parent is not None and parent.getRoleName() == "panel" and (parent.name or "") == t["nav.settings"]
    except Exception:
        return False


def radio_groups_as_tabs(nodes, page, t):
    """A page's tabs bar read as radio buttons wherever it stands in the page's header, not only as the first run
    of controls after its heading (a filter, a check box or a toggle may come first): on a page that shows no page
    tabs, the first group of two or more radio buttons between the page's heading and the next one, in a panel named
    as the page, its heading or not at all (a filter's group is named by what it filters), the segmented controls of
    Approvals, Devices and Bundles aside."""
    if page in {t.get(k) for k in SEGMENTED_CHOICES} or any(n.role == "page tab" for n in nodes):
        return []
    heading = next((i for i, n in enumerate(nodes) if n.role == "heading"), None)
    if heading is None:
        return []
    own = {page, nodes[heading].name}
    group, radios = None, []
    for n in nodes[heading + 1:]:
        if n.role == "heading":
            break
        if n.role != "radio button" or n.in_sidebar:
            continue
        try:
            parent = n.obj.parent
        except Exception:
            continue
        if group is None:
            group = parent
        elif parent != group:
            break
        radios.append(n)
    try:
        role, name = (group.getRoleName(), (group.name or "").strip()) if group is not None else ("", "")
    except Exception:
        role, name = "", ""
    if len(radios) >= 2 and role in ("panel", "filler") and (not name or name in own):
        return ["radio buttons in the page's header read neither as its tabs nor in a group named by what they "
                "choose: " + ", ".join(repr(n.name) for n in radios)]
    return []


# What a table cell reads when it reads the record under it rather than what it shows: a key, a flag, a key
# followed by its label ("teller Cashier").
RAW_VALUE = re.compile(r"^(true|false|null|undefined|[a-z][a-z0-9_]*(\.[a-z0-9_]+)+(:[a-z0-9_]+)?|[a-z][a-z0-9_]*:[a-z0-9_]+"
                       r"|[a-z]+_[a-z_]+ .+|[a-z]+ [A-Z].*)$")
TOGGLE_ROLES = {"check box", "radio button", "toggle button", "switch", "check menu item", "radio menu item"}


def names_and_states(A, nodes):
    """What a reader misses on a page, beyond its names: bare names, shut-or-open, raw cells, unnamed tables,
    toggles without their state."""
    problems = []
    counts = {}
    for n in nodes:
        if n.in_sidebar or n.role not in A.CONTROL_ROLES or not n.name:
            continue
        if n.role == "table cell" and "focusable" not in n.states:
            continue
        counts[n.name] = counts.get(n.name, 0) + 1
    problems += [f"{count} controls named only {name!r}" for name, count in counts.items() if count > 2]
    for n in nodes:
        if n.role == "combo box" and not ({"expandable", "expanded", "collapsed"} & n.states):
            problems.append(f"combo box {n.name!r} says neither open nor shut")
        elif n.role == "table cell" and RAW_VALUE.match(n.name or ""):
            problems.append(f"a table cell reads the record's value {n.name!r}")
        elif n.role in ("table", "chart") and not n.name:
            problems.append(f"a {n.role} without a name")
        elif "checkable" in n.states and n.role not in TOGGLE_ROLES and n.role != "table cell":
            problems.append(f"{n.role} {n.name!r} is checkable but reads without its state")
    return problems


def toggle_problems(nodes, name, where):
    """The control `name` reads as a toggle with its state."""
    found = [n for n in nodes if n.name == name and n.role in A.CONTROL_ROLES]
    if not found:
        return [f"no control {name!r} on {where}"]
    return [f"{n.role} {name!r} on {where} reads as no toggle" for n in found if n.role not in TOGGLE_ROLES]


def said_in(events, window):
    """The notifications among a focus tracker's events from the first focus inside `window` (a window of the
    program's own, as the save panel) to the next focus outside it: a focus whose object is gone once the window has
    closed stood in it."""
    def inside(obj):
        try:
            at = obj
            for _ in range(40):
                if at is None:
                    return False
                if at == window:
                    return True
                at = at.parent
            return False
        except Exception:
            return True

    words, within = [], False
    for kind, what in events:
        if kind == "focus":
            within = inside(what)
        elif within:
            words.append(what)
    return words


# What the pages draw as their values, read on the bus with them (the home page's cards, a till report, an order's
# sheet, a customer's sheet): a figure after its caption, in the person's language, every text a card shows.
FIGURE = re.compile(r"[\d٠-٩]")
SHARE = re.compile(r"[\d٠-٩]([.,٫٬][\d٠-٩]+)?\s?[%٪]$")


def forms_of(t, key):
    """Every plural form of the text `key` as a pattern, its placeholders standing for any words."""
    texts = [v for k, v in t.items() if k == key or re.fullmatch(re.escape(key) + r"_(zero|one|two|few|many|other)", k)]
    return [re.compile(re.sub(r"\\\{\\\{\w+\\\}\\\}", ".+", re.escape(v))) for v in texts]


def said_with(t, caption):
    """A text that reads `caption` before its figure ("Open tills: 3")."""
    return re.compile(re.escape(caption) + r": .*[\d٠-٩]")


def cairo_minutes_now():
    """Minutes after midnight in Cairo on the program's clock (which PALVO_CLOCK_SHIFT_MS moves)."""
    from datetime import datetime, timedelta
    from zoneinfo import ZoneInfo
    shift = int(os.environ.get("PALVO_CLOCK_SHIFT_MS", "0") or 0)
    now = datetime.now(ZoneInfo("Africa/Cairo")) + timedelta(milliseconds=shift)
    return now.hour * 60 + now.minute


def punch_times(nodes, punched):
    """The times, as minutes after midnight, of the punches the board's labels say ("In at 07:05 AM")."""
    clock = re.compile(r"(\d{2}):(\d{2}) (AM|PM|ص|م)")
    times = []
    for n in nodes:
        if not any(p.search(n.name) for p in punched):
            continue
        for h, m, mark in clock.findall(n.name):
            times.append((int(h) % 12 + (12 if mark in ("PM", "م") else 0)) * 60 + int(m))
    return times


def labels_of(nodes):
    return [n.name for n in nodes if n.role == "label" and n.name]


def any_label(nodes, pattern):
    return any(pattern.search(name) for name in labels_of(nodes))


def under_heading(nodes, heading):
    """The labels between the heading `heading` and the next one."""
    at = next((i for i, n in enumerate(nodes) if n.role == "heading" and n.name == heading), None)
    if at is None:
        return None
    out = []
    for n in nodes[at + 1:]:
        if n.role == "heading":
            break
        if n.role == "label" and n.name:
            out.append(n.name)
    return out


def home_values(nodes, t, branch):
    """What a reader misses of the home page's cards, read through from its top to its end."""
    problems = []
    names = labels_of(nodes)
    # The scope line: its parts read, the dots between them not.
    for part in (branch or t["scope.allBranches"], t["scope.preset.last30Days"]):
        if part not in names:
            problems.append(f"the scope line's {part!r} is not read")
    if "·" in names:
        problems.append("the scope line's dot is read")
    # The setup banner, while it shows (its button with it).
    if any(n.role == "push button" and n.name == t["onboarding.nudge.cta"] for n in nodes):
        if not any(p.fullmatch(name) for p in forms_of(t, "onboarding.nudge.title") for name in names):
            problems.append(f"the setup banner's title {t['onboarding.nudge.title']!r} is not read")
        if t["onboarding.nudge.body"] not in names:
            problems.append("the setup banner's words are not read")
    # A card's buttons say what they act on.
    bare = [n.name for n in nodes if n.role == "push button" and n.name in (t["common.viewAll"], t["common.dismiss"])]
    if bare:
        problems.append(f"buttons that name no card: {bare}")
    if branch and not any_label(nodes, said_with(t, t["dashboard.openTills"])):
        problems.append(f"the open tills card does not read {t['dashboard.openTills']!r} with its count")
    # The margin watch: its figure and share, its signals, its two lists.
    if any(n.role == "heading" and n.name == t["insights.watch.top"] for n in nodes):
        known = said_with(t, t["insights.watch.known"])
        if not any(known.search(name) and SHARE.search(name) for name in names):
            problems.append(f"the margin's figure and its % are not read as {t['insights.watch.known']!r}: …")
        for heading in (t["insights.watch.top"], t["insights.watch.bottom"]):
            rows = under_heading(nodes, heading) or []
            if not rows or not all(FIGURE.search(r) or r == t["common.noResults"] for r in rows):
                problems.append(f"the list {heading!r} reads {rows!r}, not its items with their margins")
        signals = forms_of(t, "insights.watch.openSignals")
        counts = [n for n in nodes if n.role == "label" and any(p.fullmatch(n.name) for p in signals)]
        if not counts:
            problems.append("the open signals are not read")
    # The payment mix: every method with its amount and its share.
    chart = next((i for i, n in enumerate(nodes) if n.role == "chart" and n.name == t["dashboard.payments"]), None)
    if chart is not None:
        slices = []
        for n in nodes[chart + 1:]:
            if n.depth <= nodes[chart].depth:
                break
            if n.role == "list item":
                slices.append(n.name)
        bare = [s for s in slices if not SHARE.search(s)]
        if not slices or bare:
            problems.append(f"the payment mix reads its methods without their %: {bare or slices}")
    return problems + delivery_values(nodes, t)


def delivery_values(nodes, t):
    """What a reader misses of the home page's delivery channels' cards: each bar named by its channel, at 2 % of the
    largest at least, its delivered orders with their figure."""
    problems = []
    names = labels_of(nodes)
    bars = [n for n in nodes if n.role == "progress bar" and n.name.startswith(t["delivery.revenueShare"])]
    if len({n.name for n in bars}) != len(bars):
        problems.append(f"the delivery bars share a name: {[n.name for n in bars]}")
    def value(n):
        if n.value is not None:
            return n.value
        try:
            return n.obj.queryValue().currentValue
        except Exception:
            return None
    low = [(n.name, value(n)) for n in bars if value(n) is None or value(n) < 2]
    if low:
        problems.append(f"delivery bars below 2 % of the largest: {low}")
    delivered = said_with(t, t["delivery.deliveredOrders"])
    if bars and sum(1 for name in names if delivered.search(name)) < 1 + len(bars):
        problems.append(f"the channels' {t['delivery.deliveredOrders']!r} is not read with their figures")
    return problems


def tab_missing(page, tab):
    """What the census says of a view it meant to read and could not reach: a failure, not a silent pass."""
    return f"the page {page!r} shows no tab {tab!r}, so what it holds was not read"


def short_lines(nodes, where):
    """The lines of a dialog a screen reader passes over as it opens: as a dialog comes, Orca says the labels under it
    of three words or more (split at spaces), and no shorter one ("Status: Completed", a branch's name)."""
    return [f"{where}'s line {n.name!r} is too short to be said as it opens" for n in nodes
            if n.role == "label" and n.name and len(n.name.split()) < 3]


def till_report_values(nodes, t):
    """What a reader misses of a till's report: each card's figures after its heading."""
    problems = []
    for heading in (t["tills.paymentSummary"], t["tills.cashReconciliation"]):
        rows = under_heading(nodes, heading)
        if rows is None:
            problems.append(f"no heading {heading!r}")
        elif not any(FIGURE.search(r) and ": " in r for r in rows):
            problems.append(f"under {heading!r} the report reads {rows!r}, no figure with its caption")
    # A section's heading with its count (the spot views: none, or how many) read as a line of its own.
    spot = t["tills.spotViews.title"]
    if any(n.role == "heading" and n.name == spot for n in nodes) and not any(
            n.role == "label" and n.name.startswith(spot + ": ") and FIGURE.search(n.name) for n in nodes):
        problems.append(f"the heading {spot!r} is not read with its count")
    return problems + short_lines(nodes, "the till report")


def order_sheet_values(nodes, t):
    """What a reader misses of an order's sheet: its status, date, teller, payment, lines and total."""
    problems = []
    names = labels_of(nodes)
    for caption in (t["common.status"], t["common.date"], t["tills.teller"], t["orders.payment"]):
        said = [name for name in names if re.search(r"(^|[,،] )" + re.escape(caption) + r": \S", name)]
        if not said:
            problems.append(f"no {caption!r} read with its value")
        elif len(said) > 1:
            problems.append(f"{caption!r} read {len(said)} times: {said!r}")
    lines = under_heading(nodes, t["menu.items"])
    if not lines or not any(FIGURE.search(line) for line in lines):
        problems.append(f"its lines are not read with their figures: {lines!r}")
    if not any_label(nodes, said_with(t, t["common.total"])):
        problems.append(f"its {t['common.total']!r} is not read with its figure")
    return problems + short_lines(nodes, "the order's sheet")


def customer_sheet_values(nodes, t, at):
    """What a reader misses of a customer's sheet: the figures and details each after its label, and the loyalty
    history a table of its movements under the columns' labels."""
    problems = []
    names = labels_of(nodes)
    for caption in (t["customers.orders"], t["customers.language"], t["customers.source.label"]):
        if not any(re.search(r"(^|[,،] )" + re.escape(caption) + ": ", name) for name in names):
            problems.append(f"{caption!r} is not read with its value")
    problems += short_lines(nodes, "the customer's sheet")
    table = next((n for n in nodes if n.role == "table" and n.name == t["loyalty.ledgerTitle"]), None)
    if table is None:
        problems.append(f"its loyalty history is no table named {t['loyalty.ledgerTitle']!r}: "
                        f"{[(n.role, n.name) for n in nodes if n.role in ('table', 'heading')]}")
        return problems
    try:
        grid = table.obj.queryTable()
        heads = [grid.getColumnDescription(c) for c in range(grid.nColumns)]
        first = [grid.getAccessibleAt(0, c) for c in range(grid.nColumns)]
        first = [(c.name or "").strip() if c is not None else None for c in first]
        rows = grid.nRows
    except Exception as e:
        problems.append(f"its loyalty history reads as a table without its rows and columns ({e})")
        return problems
    want = [t[k] for k in ("loyalty.ledgerWhen", "loyalty.ledgerWhat", "loyalty.ledgerAmount", "loyalty.ledgerWhere")]
    if heads != want or rows < 1 or not all(first) or not FIGURE.search(first[2] or ""):
        problems.append(f"its loyalty history reads {rows} rows under {heads}, its first {first}")
    return problems


def employees_columns(nodes, at):
    """A row of the employees' table reads every column the table says it has (a column out of sight too)."""
    table = next((n for n in nodes if n.role == "table"), None)
    if table is None:
        return ["no table of employees"]
    try:
        grid = table.obj.queryTable()
        cells = [grid.getAccessibleAt(0, c) for c in range(grid.nColumns)]
        unread = [c for c, cell in enumerate(cells) if cell is None or not cell.getState().contains(at.STATE_SHOWING)]
        columns = grid.nColumns
    except Exception as e:
        return [f"the employees' table has no rows and columns on the bus ({e})"]
    return [f"the table says {columns} columns and its first row shows {columns - len(unread)} of them (not {unread})"] \
        if unread else []


# A tag of the markup a text is drawn from ("<font face=…>", "</b>"): never words of a name.
MARKUP = re.compile(r"</?[a-zA-Z][a-zA-Z0-9]*(\s[^<>]*)?/?>")


def markup_names(nodes):
    """Names and descriptions that hold the markup their text is drawn from."""
    return [f"{n.role} {(n.name or n.description)!r} reads with its markup" for n in nodes
            if MARKUP.search(n.name or "") or MARKUP.search(n.description or "")]


def bare_arrows(nodes, lang):
    """A list's page arrows named by their word alone ("Previous" on a first page): an arrow says the page it goes to
    or, at an end, the page that is the end."""
    words = {KIT_TEXTS[lang]["previous"], KIT_TEXTS[lang]["next"]}
    return [f"the page arrow {n.name!r} says nothing of the pages it moves through" for n in nodes
            if n.role == "push button" and n.name in words and not n.in_sidebar]


def rail_or_sidebar(node, t):
    """Whether `node` is a row of the frame's navigation: the sidebar's (read apart or not), or a settings rail's
    entry."""
    if node.in_sidebar or rail_entry(node, t):
        return True
    import bus_census as C  # noqa: E402 (the shell's own texts)
    sidebars = {texts["navigation"] for texts in C.SHELL_TEXTS.values()} | {t.get("ui.sidebar.title")}
    try:
        at = node.obj.parent
        for _ in range(12):
            if at is None:
                return False
            if at.getRoleName() == "panel" and (at.name or "").strip() in sidebars:
                return True
            at = at.parent
    except Exception:
        pass
    return False


def selected_buttons(nodes, t):
    """One-of-N choices read as push buttons marked selected (a choice of a value, a view or an option of a list):
    such a choice reads as a radio button, a page tab or a list's option, which a reader says as one of its set. The
    frame's navigation (the sidebar, a settings rail), whose rows say the page shown, aside."""
    return [f"{n.name!r} reads as a push button marked selected, not as one choice of its set" for n in nodes
            if n.role == "push button" and "selected" in n.states and not rail_or_sidebar(n, t)]


# What a table's column heads read as on the bus (Qt's bridge gives the table's own kind).
HEADER_ROLES = {"table column header", "column header"}


def table_shapes(reader, nodes, hidden=False):
    """What a reader cannot read as a table: a cell standing in no table (a grid of words laid out as one), and a
    table of rows whose head has fewer or more headers than a row has cells (a reader then names a cell by the wrong
    column, or by none)."""
    problems, stack = [], []
    for n in nodes:
        while stack and stack[-1] >= n.depth:
            stack.pop()
        if n.role == "table":
            stack.append(n.depth)
        elif n.role == "table cell" and not stack:
            problems.append(f"the cell {n.name!r} stands in no table")
    for n in nodes:
        if n.role != "table":
            continue
        try:
            n.obj.queryTable()
            continue  # the kit's table: its cells and headers come from its model
        except Exception:
            pass
        inside = reader.read(n.obj, everything=True, hidden_too=hidden)[1:]
        heads = [c for c in inside if c.role in HEADER_ROLES]
        rows = [r for r in inside if r.role == "table row"]
        for r in rows:
            cells = [c for c in reader.read(r.obj, everything=True, hidden_too=hidden)[1:]
                     if c.role == "table cell" or c.role in HEADER_ROLES]
            if heads and not any(c.role in HEADER_ROLES for c in cells) and len(cells) != len(heads):
                problems.append(f"the table {n.name!r} has {len(heads)} headers for a row of {len(cells)} cells "
                                f"({', '.join(repr(c.name) for c in cells)})")
                break
    return problems


class Run:
    def __init__(self, A, C, args, tables, units=None):
        self.A, self.C, self.args, self.tables = A, C, args, tables
        self.faults = []
        self.walked = []
        # What this run reads (a shard's units, see shard_plan); None: everything.
        self.units = units

    def owns(self, lang, unit):
        return self.units is None or (lang, unit) in self.units

    def page_groups(self, lang):
        """The groups of the sidebar's pages this run reads in `lang`, by number from 0."""
        return [g for g in range(PAGE_GROUPS) if self.owns(lang, page_group(g))]

    def fail(self, lang, where, problems):
        if problems:
            self.faults.append(f"[{lang}] {where}: " + "; ".join(problems[:15]) +
                               (f" (and {len(problems) - 15} more)" if len(problems) > 15 else ""))

    def read(self, reader, app, lang, where, ready, seconds=90):
        A = self.A
        nodes = A.wait_for(lambda: (lambda ns: ns if ready(ns) else None)(reader.read(app)), seconds, 0.5)
        if not nodes:
            raise A.Failure(f"[{lang}] {where} did not read")
        # Its reads have come once two reads a moment apart agree.
        shape = None
        for _ in range(20):
            nodes = reader.read(app)
            now = (len(nodes), sum(1 for n in nodes if n.role in A.CONTROL_ROLES))
            if now == shape:
                break
            shape = now
            time.sleep(0.5)
        problems, counts = page_problems(A, self.C, reader, nodes, lang, self.tables)
        self.fail(lang, where, problems)
        print(f"[{lang}] {where}: {counts['controls']} controls, {counts['nameless']} nameless, "
              f"{counts['shared']} names shared, {counts['states']} states missing", flush=True)
        return nodes

    def language(self, session, code, people, lang):
        if VALUES_ONLY:
            return self.values_alone(session, code, people, lang)
        A, C, t = self.A, self.C, self.tables[lang]
        session.start_dashboard(self.args.dashboard, lang)
        reader = A.Reader()
        app = A.wait_for(reader.app, 60)
        if app is None:
            raise A.Failure(f"[{lang}] the program did not appear on the accessibility bus")
        reader.at.Registry.registerEventListener(lambda event: None, "object:value-changed")
        if not self.owns(lang, "sign-in"):
            A.sign_in(session, reader, app, t, people["owner"], code)
            return self.signed_in(session, reader, app, lang, code, people)
        nodes = self.read(reader, app, lang, "the sign-in page",
                          lambda ns: any(n.role == "push button" and n.name == t["auth.signIn"] for n in ns))
        fields = {n.name: n for n in nodes if n.role in A.TEXT_ROLES}
        problems = []
        if lang == "ar":
            problems += [f"{n.role} not in Arabic: {n.name!r}" for n in nodes if n.role in A.CONTROL_ROLES
                         and n.name and not ARABIC.search(n.name) and n.name not in OWN_TONGUE]
        if t["auth.welcome"] not in [n.name for n in nodes if n.role == "heading"]:
            problems.append(f"no heading {t['auth.welcome']!r}")
        if fields.get(t["auth.email"]) is None or fields[t["auth.email"]].role != "text":
            problems.append(f"no text field named {t['auth.email']!r}")
        if fields.get(t["auth.password"]) is None or fields[t["auth.password"]].role != "password text":
            problems.append(f"no password field named {t['auth.password']!r}")
        # The page starts with nothing of its form focused; the first Tab is the e-mail field, the next the
        # password (so that the refusal below has the keyboard to bring back).
        session.focus_window()
        time.sleep(1)
        early = [n for n in reader.read(app, everything=True) if "focused" in n.states and n.role in A.CONTROL_ROLES]
        if early:
            problems.append(f"the sign-in page starts with {early[-1].role} {early[-1].name!r} focused")

        def focused_field():
            return next((n for n in reader.read(app, everything=True)
                         if "focused" in n.states and n.role in A.TEXT_ROLES), None)
        for expected in (t["auth.email"], t["auth.password"]):
            session.keys("Tab")
            hit = A.wait_for(lambda: (lambda n: n if n is not None and n.name == expected else None)(focused_field()), 10)
            if hit is None:
                now = focused_field()
                problems.append(f"Tab does not reach the field {expected!r} (the focus is on "
                                f"{now.name if now else 'no field'!r})")
                break
        # The form refused empty: each field's error is its field's description, the keyboard on the first.
        button = next(n for n in nodes if n.role == "push button" and n.name == t["auth.signIn"])
        A.Reader.press(button)
        required = t["common.requiredField"] if "common.requiredField" in t else "This field is required"
        refused = A.wait_for(lambda: (lambda ns: ns if any(required in n.description for n in ns
                                                            if n.role in A.TEXT_ROLES) else None)(reader.read(app)), 30)
        if not refused:
            problems.append(f"a refused form's error {required!r} is no field's description")
        else:
            tied = {n.name: n.description for n in refused if n.role in A.TEXT_ROLES}
            for label in (t["auth.email"], t["auth.password"]):
                if required not in tied.get(label, ""):
                    problems.append(f"the field {label!r} does not carry its error: {tied.get(label)!r}")
            alerts = [n for n in refused if n.role == "alert"]
            if any(not a.name for a in alerts):
                problems.append("an error reads as an alert without words")
            focused = [n for n in reader.read(app, everything=True) if "focused" in n.states and n.role in A.TEXT_ROLES]
            if not focused or focused[-1].name != t["auth.email"]:
                problems.append("the keyboard is not on the first field in error")
        problems += toggle_problems(nodes, t["auth.showPassword"], "the sign-in page")
        self.fail(lang, "sign-in", problems)
        A.sign_in(session, reader, app, t, people["owner"], code)
        self.read(reader, app, lang, "the home page",
                  lambda ns: any(n.name == t["nav.dashboard"] and "selected" in n.states for n in ns))
        if os.environ.get("PALVO_A11Y_VIEWS_ONLY") == "1":
            # While a view's reading is worked on: the header's popups and the views alone, with a branch in scope.
            self.popups(session, reader, app, lang)
            if self.choose_branch(session, reader, app, lang) is None:
                self.fail(lang, "a branch in scope", ["no branch could be chosen in the header"])
            self.named_views(session, reader, app, lang)
            return session.stop
        self.popups(session, reader, app, lang)
        # The command palette with nothing typed: every entry a reader meets stands where it shows.
        session.focus_window()
        session.keys("ctrl+k")
        self.read(reader, app, lang, "the command palette",
                  lambda ns: any(n.role == "dialog" and n.name == t["common.search"] for n in ns)
                  and sum(1 for n in ns if n.role in ("push button", "list item")) > 4)
        session.keys("Escape")
        A.wait_for(lambda: not any(n.role == "dialog" for n in reader.read(app)), 10)
        # A reader listens for changed values: the program sends only values a reader can read.
        with open(session.logs[-1], encoding="utf-8", errors="replace") as f:
            unreadable = [line for line in f if "no ValueInterface" in line]
        if unreadable:
            kinds = sorted({m.group(1) for m in (re.search(r"obj=([A-Za-z_:]+)", l) for l in unreadable) if m})
            self.fail(lang, "the home page", [f"{len(unreadable)} changed values a reader cannot read, from: "
                                              + ", ".join(kinds)])
        return self.signed_in(session, reader, app, lang, code, people)

    def signed_in(self, session, reader, app, lang, code, people):
        """What is read of a language once signed in as the owner."""
        A, C, t = self.A, self.C, self.tables[lang]
        if lang == "en" and self.owns(None, "platform"):
            # The platform's own pages are those the owner's sidebar does not hold.
            self.walked = C.open_sidebar(session, reader, app, lang, t)
        nav = C.SHELL_TEXTS[lang]["navigation"]
        for page, reading in [(page, reading) for page, reading in (
                (t["nav.customers"], "the list page"), (t.get("nav.schedule", "Schedule"), "the schedule"))
                if self.owns(lang, reading)]:
            C.open_sidebar(session, reader, app, lang, t)
            row = C.find_row(session, reader, app, nav, page)
            if row is None:
                self.fail(lang, reading, [f"no sidebar row {page!r}"])
                continue
            A.Reader.press(row)
            nodes = self.read(reader, app, lang, f"{reading} ({page})",
                              lambda ns, page=page: any(n.name == page and "selected" in n.states for n in ns))
            self.fail(lang, reading, names_and_states(A, nodes))
            if reading == "the schedule":
                self.fail(lang, reading, toggle_problems(nodes, t["kelmo.coverageTitle"], "the schedule"))
                self.fail(lang, "a day's dialog", self.day_dialog(session, reader, app, lang, nodes))
            if reading == "the list page":
                tables = [n for n in nodes if n.role == "table"]
                cells = [n for n in nodes if n.role == "table cell"]
                if not tables or not cells:
                    self.fail(lang, reading, ["its rows do not read as a table of cells"])
                add = next((n for n in nodes if n.role == "push button" and n.name == t.get("customers.add", "")), None)
                if add is None:
                    self.fail(lang, reading, ["no add button"])
                    continue
                A.Reader.press(add)
                self.read(reader, app, lang, "the dialog it opens", lambda ns: any(n.role == "dialog" for n in ns))
                self.behind_modal(reader, app, lang, page)
                # A long note typed in: the box scrolls its text, and reads where the box shows it.
                notes = next((n for n in reader.read(app) if n.role == "text"
                              and n.name.startswith(t["customers.notes"])), None)
                if notes is None:
                    self.fail(lang, "the dialog it opens", [f"no field {t['customers.notes']!r}"])
                else:
                    x, y = A.Reader.centre(notes, reader.at)
                    session.xdotool("mousemove", str(x), str(y), "click", "1")
                    for _ in range(30):
                        session.xdotool("key", "n", "Return")
                    self.read(reader, app, lang, "the dialog with a long note",
                              lambda ns: any(n.role == "dialog" for n in ns))
                session.keys("Escape")
        if lang == "en" and self.owns(lang, "opening focus"):
            self.opening_focus(session, reader, app, lang)
        if self.owns(lang, "exports"):
            self.exports(session, reader, app, lang)
        if self.owns(lang, "menus"):
            self.menus(session, reader, app, lang)
        groups = self.page_groups(lang)
        branch = None
        if groups:
            branchless = set()
            self.every_page(session, reader, app, lang, "owner", branchless=branchless,
                            places=lambda i: i % PAGE_GROUPS in groups)
            # What asks for a branch is read again with one in scope.
            branch = self.choose_branch(session, reader, app, lang)
            if branch is None:
                self.fail(lang, "a branch in scope", ["no branch could be chosen in the header"])
            elif branchless:
                self.every_page(session, reader, app, lang, f"owner at {branch}", only=branchless)
        parts = [k for k in (1, 2, 3) if self.owns(lang, f"values {k}/3")]
        if parts:
            self.values(session, reader, app, lang, branch, code, people, parts)
        halves = [k for k in (1, 2) if self.owns(lang, f"named views {k}/2")]
        if halves:
            if branch is None and not parts:
                # The views are read with a branch in scope, as the values are.
                if self.choose_branch(session, reader, app, lang) is None:
                    self.fail(lang, "a branch in scope", ["no branch could be chosen in the header"])
            self.named_views(session, reader, app, lang, halves)
        return session.stop

    def popups(self, session, reader, app, lang):
        """Every popup the header opens reads as what it is, named by what it is for: the period's and the
        branches' panels as named dialogs (the period chosen marked, the branches' options a named list, the chosen
        one selected), the
        account menu as a menu of menu items, the theme in force marked among its three choices, the keyboard on
        its first entry and moving with the arrows; what opens each says it is shut, then open while it shows.
        Escape closes each."""
        A, t = self.A, self.tables[lang]
        problems = []
        popup_roles = ("dialog", "popup menu", "menu")
        triggers = [("push button", t["scope.preset.last30Days"], "dialog", t["scope.period"]),
                    ("combo box", t["nav.branches"], "dialog", t["nav.branches"]),
                    ("push button", t["common.account"], "menu", t["common.account"])]
        for role, name, want_role, want_name in triggers:
            session.focus_window()
            trigger = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == role
                                               and (n.name.startswith(name) or n.name.endswith(name))), None), 20)
            if trigger is None:
                problems.append(f"no {role} {name!r} to open")
                continue
            if want_name not in trigger.name:
                problems.append(f"{trigger.name!r} does not say it is the {want_name!r} it opens")
            before = {(n.role, n.name) for n in reader.read(app, everything=True) if n.role in popup_roles}
            # What opens a popup says it is shut, then open while the popup shows.
            if "expanded" in trigger.states or not ({"collapsed", "expandable"} & trigger.states):
                problems.append(f"{name!r} does not say it is shut before it opens: {sorted(trigger.states)}")
            A.Reader.press(trigger)
            shown = A.wait_for(lambda: (lambda ns: ns if any(n.role in popup_roles and (n.role, n.name) not in before
                                                             for n in ns) else None)(reader.read(app, everything=True)),
                               20, 0.5)
            if not shown:
                problems.append(f"{name!r} opens nothing a reader meets as a dialog or a menu")
                session.keys("Escape")
                continue
            time.sleep(1)
            try:
                opened = trigger.obj.getState().contains(reader.at.STATE_EXPANDED)
            except Exception:
                opened = False
            if not opened:
                problems.append(f"{name!r} does not say it is open while what it opened shows")
            nodes = reader.read(app, everything=True)
            popup = next((n for n in nodes if n.role in popup_roles and "showing" in n.states
                          and (n.role, n.name) not in before), None)
            if popup is None or popup.role != want_role or popup.name != want_name:
                problems.append(f"{name!r} opens {popup.role if popup else 'nothing'} "
                                f"{popup.name if popup else ''!r}, not {want_role} {want_name!r}")
            inside = [n for n in nodes[popup.index + 1:] if n.depth > popup.depth] if popup else []
            end = next((i for i, n in enumerate(nodes[popup.index + 1:]) if n.depth <= popup.depth), None) if popup else None
            if popup is not None and end is not None:
                inside = nodes[popup.index + 1:popup.index + 1 + end]
            if want_role == "menu":
                entries = [n for n in inside if n.role in A.CONTROL_ROLES]
                if any(n.role != "menu item" for n in entries):
                    problems.append(f"{name!r}: entries that are not menu items: "
                                    + ", ".join(f"{n.role} {n.name!r}" for n in entries if n.role != "menu item"))
                # The three theme choices alike, the one in force marked (this Qt's bridge gives the bus no
                # "checkable" state: the others carry none).
                themes = [n for n in entries if n.name in (t["theme.light"], t["theme.dark"], t["theme.system"])]
                if len(themes) != 3 or sum("checked" in n.states for n in themes) != 1:
                    problems.append(f"{name!r}: the theme choices are not three alike with the chosen one marked: "
                                    + ", ".join(f"{n.role} {n.name!r} {sorted(n.states & {'checked'})}"
                                                for n in themes))
                focused = [n for n in entries if "focused" in n.states]
                if not focused or focused[0].name != entries[0].name:
                    problems.append(f"{name!r}: the keyboard is not on its first entry as it opens")
                else:
                    session.keys("Down")
                    moved = A.wait_for(lambda: next((n for n in reader.read(app, everything=True)
                                                     if "focused" in n.states and n.role == "menu item"
                                                     and n.name != entries[0].name), None), 10)
                    if moved is None:
                        problems.append(f"{name!r}: Down does not move to the next entry")
            if want_name == t["scope.period"] and not any(n.name == name and "selected" in n.states for n in inside):
                problems.append(f"{name!r}: the period chosen is not marked among the presets")
            if want_name == t["scope.period"]:
                problems += self.period_keys(session, reader, app, inside)
            if want_name == t["nav.branches"]:
                lists = [n for n in inside if n.role == "list"]
                items = [n for n in inside if n.role == "list item"]
                if not lists or lists[0].name != want_name or not items or \
                        sum("selected" in n.states for n in items) != 1:
                    problems.append(f"{name!r}: its options are not a list named {want_name!r} of items, the "
                                    f"chosen one selected: {[(n.role, n.name, sorted(n.states & {'selected'})) for n in inside if n.role in ('list', 'list item', 'push button')]}")
            print(f"[{lang}] {name!r} opens {popup.role if popup else '?'} {popup.name if popup else ''!r}: "
                  f"{len(inside)} nodes inside", flush=True)
            session.keys("Escape")
            if not A.wait_for(lambda: not any(n.role in popup_roles and (n.role, n.name) not in before
                                              for n in reader.read(app, everything=True)), 10, 0.5):
                problems.append(f"Escape does not close what {name!r} opened")
        self.fail(lang, "the header's popups", problems)

    def period_keys(self, session, reader, app, inside):
        """The period's presets are one choice of a set, as a reader says them: Tab enters the set at one preset and
        goes on past the others, the arrows move between them (choosing none)."""
        A = self.A
        presets = {n.name for n in inside if n.role == "radio button"}

        def focused():
            return next(((n.role, n.name) for n in reader.read(app, everything=True)
                         if "focused" in n.states and n.role in A.CONTROL_ROLES), None)
        start = A.wait_for(focused, 10)
        if start is None or start[1] not in presets:
            return [f"the period opens with the keyboard on {start}, not on a preset"]
        problems = []
        session.keys("Right")
        moved = A.wait_for(lambda: (lambda f: f if f is not None and f != start else None)(focused()), 10)
        if moved is None or moved[0] != "radio button" or moved[1] not in presets:
            problems.append(f"an arrow on the preset {start[1]!r} leaves the keyboard on {moved or start}, not on "
                            f"another preset")
        here = moved or start
        session.keys("Tab")
        after = A.wait_for(lambda: (lambda f: f if f is not None and f != here else None)(focused()), 10)
        if after is not None and after[1] in presets:
            problems.append(f"Tab from the preset {here[1]!r} goes on to the preset {after[1]!r}: each preset is a "
                            f"stop of its own")
        return problems

    def lang_of(self, t):
        """The language whose table `t` is."""
        return next((lang for lang, table in self.tables.items() if table is t), "en")

    def named_views(self, session, reader, app, lang, halves=(1, 2)):
        """The views the walk of every page meets with nothing chosen, read as a person comes to them: the ledger's
        signals with only what needs attention shown, the flags under review, the loyalty members, a customer's sheet,
        the payslips of a month approved, the codes of a branch with two to pair, the ways of paying cover, a booking's
        offered times, the schedule's fairness, a discount switched off and the palette holding two pages of one name.
        Each reads as what it is, named by what it acts on: no bare name shared in a view, no key or markup for words,
        no one-of-N choice as a push button marked selected, no cell outside a table nor a head short of its cells."""
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]

        def open_page(label):
            C.open_sidebar(session, reader, app, lang, t)
            rows = self.sidebar_entries(reader, app, nav)
            # A label another row bears too reads with its group ("Tills, Sell"): the first of them.
            row = rows.get(label) or next((o for name, o in rows.items()
                                           if name.startswith((label + ", ", label + "، "))), None)
            if row is None:
                self.fail(lang, f"the view {label!r}", ["no sidebar row"])
                return None
            row.queryAction().doAction(0)
            return self.settled(reader, app, nav, row)

        def page_nodes(hidden=False):
            return reader.read(app, sidebar_name=nav, skip_sidebar=True, hidden_too=hidden)

        def control(roles, name, exact=True, seconds=60, hidden=False, within=None):
            def probe():
                found = reader.read(within.obj) if within is not None else page_nodes(hidden)
                return next((n for n in found if n.role in roles and n.name
                             and (n.name == name if exact else n.name.startswith(name))), None)
            return A.wait_for(probe, seconds, 0.5)

        def dialog(seconds=30):
            return A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "dialog"), None), seconds, 0.3)

        def close_dialogs():
            for _ in range(3):
                if dialog(1) is None:
                    return
                session.focus_window()
                session.keys("Escape")
                A.wait_for(lambda: dialog(1) is None, 10, 0.3)

        def read_view(where, nodes):
            problems = (C.bare_names(nodes) + selected_buttons(nodes, t) + markup_names(nodes)
                        + names_and_states(A, nodes) + bare_arrows(nodes, lang))
            self.fail(lang, where, problems)
            print(f"[{lang}] {where}: {len(nodes)} nodes read", flush=True)

        # The ledger's signals, where only what needs attention shows: many rows hold the same signal.
        if 1 in halves and open_page(t["nav.reportsFinancial"]) is not None:
            # The page opens on the tab it was left at: the ledger of the profitability.
            for name in (t["reports.financial.tabs.profitability"], t["insights.profitability.ledgerTab"]):
                tab = control(("page tab",), name, seconds=30)
                if tab is not None and "selected" not in tab.states:
                    A.Reader.press(tab)
                    A.wait_for(lambda: any(n.role == "page tab" and n.name == name and "selected" in n.states
                                           for n in page_nodes()), 30, 0.3)
            only = control(("check box",), t["insights.profitability.flaggedOnly"])
            if only is not None and "checked" not in only.states:
                A.Reader.press(only)
            # Read down the ledger until one signal shows on two rows (which rows hold which signal follows the hour).
            labels = [v for k, v in t.items() if k.startswith("insights.signals.label.")]

            def repeated():
                shown = [n.name for n in page_nodes() if n.role == "push button"]
                return next((label for label in labels if sum(1 for name in shown if name.startswith(label)) >= 2), None)
            A.wait_for(lambda: any(n.role == "push button" and n.name.startswith(tuple(labels)) for n in page_nodes()),
                       60, 0.5)
            for _ in range(20):
                if repeated():
                    break
                session.xdotool("mousemove", "848", "600", "click", "5")
                time.sleep(0.3)
            if repeated() is None:
                self.fail(lang, "the ledger's signals", ["no signal shows on two rows of the ledger"])
            read_view("the ledger's signals", page_nodes())
            if only is not None and "checked" not in only.states:
                A.Reader.press(only)
        # A list's first page, read down to its page arrows.
        if 1 in halves and open_page(t["nav.tills"]) is not None:
            arrows = (KIT_TEXTS[lang]["previous"], KIT_TEXTS[lang]["next"])
            for _ in range(30):
                if any(n.role == "push button" and n.name.startswith(arrows) for n in page_nodes()):
                    break
                session.xdotool("mousemove", "848", "600", "click", "5")
                time.sleep(0.2)
            read_view("a list's first page", page_nodes())
        # The roles, one of which the page shows, and the flags under review (each capability by its name).
        if 1 in halves and open_page(t["nav.usersPermissions"]) is not None:
            tab = control(("page tab",), t["nav.rolesPermissions"])
            if tab is None:
                self.fail(lang, "the roles", [tab_missing(t["nav.usersPermissions"], t["nav.rolesPermissions"])])
            else:
                A.Reader.press(tab)
                A.wait_for(lambda: any(n.name == t["roles.branch_manager"] and n.role in A.CONTROL_ROLES
                                       for n in page_nodes()), 30, 0.5)
                read_view("the roles", page_nodes())
            tab = control(("page tab",), t["access.review.title"])
            if tab is None:
                self.fail(lang, "the flags under review", [tab_missing(t["nav.usersPermissions"],
                                                                       t["access.review.title"])])
            else:
                A.Reader.press(tab)
                A.wait_for(lambda: sum(1 for n in page_nodes() if n.role == "table cell") > 4, 60, 0.5)
                read_view("the flags under review", page_nodes())
        # The loyalty programme's members: their balances in words.
        loyalty = t["nav.rowInGroup"].replace("{{label}}", t["nav.loyalty"]).replace("{{group}}", t["nav.setup"])
        if 1 in halves and open_page(loyalty) is not None:
            tab = control(("page tab",), t["loyalty.members"])
            if tab is None:
                self.fail(lang, "the loyalty members", [tab_missing(loyalty, t["loyalty.members"])])
            else:
                A.Reader.press(tab)
                A.wait_for(lambda: sum(1 for n in page_nodes() if n.role == "table cell") > 4, 60, 0.5)
                read_view("the loyalty members", page_nodes())
        # A customer's sheet, of one whose movements came with orders: down to them, each with its order.
        if 1 in halves and open_page(t["nav.customers"]) is not None:
            A.wait_for(lambda: any(n.role == "table cell" and "focusable" in n.states for n in page_nodes()), 60, 0.5)
            view = t["loyalty.viewOrder"]
            rows = [n.name for n in page_nodes() if n.role == "table cell" and "focusable" in n.states][:6]
            read = None
            for name in rows:
                row = next((n for n in page_nodes() if n.role == "table cell" and n.name == name), None)
                if row is None:
                    continue
                A.Reader.press(row)
                sheet = dialog()
                if sheet is None:
                    continue
                A.wait_for(lambda: sum(1 for n in reader.read(sheet.obj) if n.role == "push button") > 4, 30, 0.5)
                # Down to its movements, as a person reads on.
                x, y = A.Reader.centre(sheet, reader.at)
                for _ in range(12):
                    if sum(1 for n in reader.read(sheet.obj) if n.role == "push button"
                           and n.name.startswith(view)) >= 2:
                        read = sheet.name
                        read_view(f"the sheet of {read!r}", reader.read(sheet.obj))
                        break
                    session.xdotool("mousemove", str(x), str(y), "click", "5")
                    time.sleep(0.3)
                close_dialogs()
                if read is not None:
                    break
            if read is None:
                self.fail(lang, "a customer's sheet", [f"no sheet of {rows!r} shows two movements with their orders"])
        # The payslips of a month approved: each one's Mark paid.
        if 1 in halves and open_page(t["nav.payroll"]) is not None:
            slips = control(("page tab",), t["kelmo.payslips"], seconds=30)
            if slips is not None and "selected" not in slips.states:
                A.Reader.press(slips)
            approve = control(("push button",), t["kelmo.approve"], seconds=10)
            if approve is not None:
                A.Reader.press(approve)
                asked = dialog()
                confirm = control(("push button",), t["kelmo.approve"], within=asked) if asked else None
                if confirm is not None:
                    A.Reader.press(confirm)
            paid = t["kelmo.markPaid"]
            paid_for = t.get("kelmo.markPaidFor", paid).split("{{")[0]
            if A.wait_for(lambda: sum(1 for n in page_nodes() if n.role == "push button"
                                      and (n.name.startswith(paid) or n.name.startswith(paid_for))) >= 2,
                          60, 0.5) is None:
                self.fail(lang, "the payslips", [f"no two payslips offer {paid!r}"])
            else:
                read_view("the payslips", page_nodes())
        # A branch's codes to pair, two of them free: each one's Revoke; the page's views as its tabs.
        if 2 in halves and open_page(t["nav.devices"]) is not None:
            views = [n for n in page_nodes() if n.name in (t["devices.tabDevices"], t["devices.clients.title"])
                     and n.role in A.CONTROL_ROLES]
            if not views or any(n.role != "page tab" for n in views):
                self.fail(lang, "the devices' views", ["the views, each a page of its own, read as "
                                                       + ", ".join(f"{n.role} {n.name!r}" for n in views)])
            revokes = (t["devices.activation.revoke"], t.get("devices.activation.revokeNamed", "").split("{{")[0]
                       or t["devices.activation.revoke"])

            def codes_free():
                return sum(1 for n in page_nodes() if n.role == "push button" and n.name.startswith(revokes))
            for _ in range(2):
                if codes_free() >= 2:
                    break
                issue = control(("push button",), t["devices.activation.issue"], seconds=30)
                if issue is None:
                    self.fail(lang, "the codes to pair", ["no Issue code (a branch is in scope)"])
                    break
                A.Reader.press(issue)
                field = control(A.TEXT_ROLES, t["devices.activation.labelField"], seconds=20, within=dialog())
                if field is None:
                    break
                session.focus_window()
                session.keys("Return")
                done = control(("push button",), t["common.done"], seconds=30, within=dialog())
                if done is not None:
                    A.Reader.press(done)
                A.wait_for(lambda: dialog(1) is None, 20, 0.3)
            A.wait_for(lambda: codes_free() >= 2, 30, 0.5)
            read_view("the codes to pair", page_nodes())
        # The ways of paying cover shifts: one choice of the set.
        if 2 in halves and open_page(t["nav.attendanceRules"]) is not None:
            tile = control(A.CONTROL_ROLES, t["kelmo.coverPayMinute"], exact=False, hidden=True)
            if tile is None or tile.role != "radio button":
                self.fail(lang, "the ways of paying cover", [f"{t['kelmo.coverPayMinute']!r} reads as "
                                                            f"{tile.role if tile else 'nothing'}, not one choice of its set"])
        # A new booking's offered times: one choice of the set.
        if 2 in halves and open_page(t["nav.bookings"]) is not None:
            new = control(("push button",), t["bookings.new"], seconds=30)
            if new is not None:
                A.Reader.press(new)
                booking = dialog()
                times = A.wait_for(lambda: [n for n in reader.read(booking.obj) if re.fullmatch(r"[\d٠-٩]{1,2}:[\d٠-٩]{2}.*", n.name)
                                            and n.role in A.CONTROL_ROLES], 30, 0.5) if booking else None
                if times and any(n.role != "radio button" for n in times):
                    self.fail(lang, "a booking's offered times", ["the offered times read as "
                                                                  + ", ".join(sorted({n.role for n in times}))
                                                                  + ", not one choice of their set"])
                close_dialogs()
        # The schedule's fairness, by gender and by branch: tables whose heads name every column.
        if 2 in halves and open_page(t["nav.schedule"]) is not None:
            by_branch = t["kelmo.byBranch"]
            A.wait_for(lambda: any(n.name == by_branch for n in page_nodes(True)), 60, 0.5)
            time.sleep(1)
            self.fail(lang, "the schedule's fairness", table_shapes(reader, page_nodes(True), hidden=True))
        # A discount switched off: its status says so.
        if 2 in halves and open_page(t["nav.discounts"]) is not None:
            self.switched_off(reader, page_nodes, lang)
        # One item rejected from the keyboard, on the queue and on the requests: the keyboard then on what decides
        # nothing.
        for label in (t["nav.approvals"], t["nav.requests"]) if 2 in halves else ():
            if open_page(label) is not None:
                self.after_reject(session, reader, lang, label, page_nodes, dialog)
        # The palette holding two pages of one name.
        if 2 in halves:
            session.focus_window()
            session.keys("ctrl+k")
            if A.wait_for(lambda: any(n.role == "dialog" and n.name == t["common.search"] for n in reader.read(app)), 20):
                session.type_text(t["nav.reportsTills"])
                A.wait_for(lambda: sum(1 for n in reader.read(app) if n.role in ("push button", "list item")
                                       and n.name.startswith(t["nav.reportsTills"])) >= 2, 20, 0.3)
                read_view("the palette holding two pages of one name", reader.read(app))
                session.keys("Escape")
                A.wait_for(lambda: dialog(1) is None, 10, 0.3)

    def day_dialog(self, session, reader, app, lang, nodes):
        """A person's day opened from the schedule (one with a shift): its words on the bus as it shows them, the shift
        with its times, the note that work-hour limits are checked on saving and, while the day follows the standing
        week, that it does."""
        A, t = self.A, self.tables[lang]
        # A day's button says its shifts, with their times, as its description.
        day = next((n for n in nodes if n.role == "push button" and re.search(r"[\d٠-٩]:[\d٠-٩]", n.description)
                    and "Press" in A.Reader.actions(n)), None)
        if day is None:
            return ["the schedule shows no day with a shift to open"]
        A.Reader.press(day)
        dialog = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "dialog"), None), 30, 0.5)
        if dialog is None:
            return [f"{day.name!r} opens no dialog"]
        A.wait_for(lambda: any(n.role == "label" and n.name == t["kelmo.dayEditorWarn"] for n in reader.read(dialog.obj)),
                   10, 0.5)
        inside = reader.read(dialog.obj)
        labels = [n.name for n in inside if n.role == "label"]
        problems = []
        if t["kelmo.dayEditorWarn"] not in labels:
            problems.append(f"{t['kelmo.dayEditorWarn']!r} is not read: {labels!r}")
        pattern = any(n.role == "push button" and n.name == t["kelmo.backToPattern"] for n in inside)
        if not pattern and t["kelmo.followsPattern"] not in labels:
            problems.append(f"{t['kelmo.followsPattern']!r} is not read: {labels!r}")
        if not any(FIGURE.search(name) and name not in (t["kelmo.dayEditorWarn"],) for name in labels):
            problems.append(f"the day's shift is not read with its times: {labels!r}")
        session.keys("Escape")
        A.wait_for(lambda: not any(n.role == "dialog" for n in reader.read(app)), 10, 0.5)
        print(f"[{lang}] a day's dialog reads {labels!r}", flush=True)
        return problems

    def after_reject(self, session, reader, lang, where, page_nodes, dialog):
        """The first item of `where` rejected from the keyboard (its Reject, then the question's own Reject, a note
        typed where one is asked): once it has gone, the keyboard stands on a control that decides nothing, not on
        the next item's Reject or Approve, where one more Enter decides another person's item."""
        A, t = self.A, self.tables[lang]
        rejects, approves = t["kelmoOps.rejectItem"].split("{{")[0], t["kelmoOps.approveItem"].split("{{")[0]
        tracker = A.FocusTracker(reader)

        def key_on(node):
            actions = A.Reader.actions(node)
            if "SetFocus" in actions:
                node.obj.queryAction().doAction(actions.index("SetFocus"))
            session.focus_window()
            return A.wait_for(lambda: tracker.now() == (node.role, node.name), 10)
        try:
            target = A.wait_for(lambda: next((n for n in page_nodes() if n.role == "push button"
                                              and n.name.startswith(rejects) and "focusable" in n.states), None), 60, 0.5)
            if target is None:
                self.fail(lang, f"a rejection on {where}", ["no item to reject"])
                return
            key_on(target)
            session.keys("Return")
            asked = dialog()
            if asked is None:
                self.fail(lang, f"a rejection on {where}", [f"{target.name!r} asks nothing"])
                return
            note = next((n for n in reader.read(asked.obj) if n.role in A.TEXT_ROLES), None)
            if note is not None and key_on(note):
                session.type_text("Not this week")
            confirm = next((n for n in reader.read(asked.obj) if n.role == "push button"
                            and n.name == t["common.reject"]), None)
            if confirm is None or not key_on(confirm):
                self.fail(lang, f"a rejection on {where}", [f"the question {asked.name!r} offers no Reject to press"])
                return
            session.keys("Return")
            A.wait_for(lambda: dialog(1) is None and not any(n.name == target.name for n in page_nodes()), 30, 0.3)
            seen = tracker.settled()
            if seen is not None and seen[0] == "push button" and seen[1].startswith((rejects, approves)):
                self.fail(lang, f"a rejection on {where}", [f"once {target.name!r} is rejected the keyboard is on "
                                                            f"{seen[1]!r}: one more Enter decides another item"])
            print(f"[{lang}] a rejection on {where}: the keyboard then on {seen}", flush=True)
        finally:
            tracker.close()

    def switched_off(self, reader, page_nodes, lang):
        """A discount switched off reads as off in its status cell, not as "Active" by its switch's name; switched
        back on again afterwards."""
        A, t = self.A, self.tables[lang]
        on = A.wait_for(lambda: next((n for n in page_nodes() if n.role == "check box" and "checked" in n.states
                                      and n.name.startswith(t["common.active"])), None), 60, 0.5)
        if on is None:
            self.fail(lang, "a discount switched off", ["no discount is on to switch off"])
            return
        A.Reader.press(on)
        off = A.wait_for(lambda: next((n for n in page_nodes() if n.role == "check box" and n.name == on.name
                                       and "checked" not in n.states), None), 30, 0.3)
        if off is None:
            self.fail(lang, "a discount switched off", [f"{on.name!r} does not switch off"])
            return
        try:
            cell = off.obj.parent
            while cell is not None and cell.getRoleName() != "table cell":
                cell = cell.parent
            said = (cell.name or "").strip() if cell is not None else ""
        except Exception:
            said = ""
        if t["common.inactive"] not in said or said.startswith(t["common.active"]):
            self.fail(lang, "a discount switched off", [f"its status cell reads {said!r}, not {t['common.inactive']!r}"])
        print(f"[{lang}] a discount switched off: its status cell reads {said!r}", flush=True)
        A.Reader.press(off)
        A.wait_for(lambda: any(n.role == "check box" and n.name == on.name and "checked" in n.states
                               for n in page_nodes()), 30, 0.3)

    def behind_modal(self, reader, app, lang, page):
        """While a dialog is open a reader meets the dialog alone, not the page under it."""
        nodes = reader.read(app)
        if any(n.role == "heading" and n.name == page for n in nodes):
            self.fail(lang, "the dialog it opens", [f"the page under it ({page!r}) is still in the reader's reach"])

    def settled(self, reader, app, nav, chosen, seconds=60):
        """The page once `chosen` (a sidebar row's or a tab's object) is selected and two reads a moment apart
        agree (the sidebar left out)."""
        A = self.A
        S = reader.at
        last, nodes = None, []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                picked = chosen.getState().contains(S.STATE_SELECTED)
            except Exception:
                picked = False
            nodes = reader.read(app, sidebar_name=nav, skip_sidebar=True)
            shape = (len(nodes), sum(1 for n in nodes if n.role in A.CONTROL_ROLES),
                     sum(1 for n in nodes if n.role == "table cell"))
            if picked and shape == last:
                return nodes
            last = shape if picked else None
            time.sleep(0.4)
        return nodes

    def sidebar_entries(self, reader, app, nav):
        """The sidebar's rows by name, scrolled into sight or not (its groups opened first)."""
        panel = next((n for n in reader.read(app) if n.role == "panel" and n.name == nav), None)
        rows = reader.read(panel.obj, hidden_too=True) if panel else []
        found = {}
        for n in rows:
            if n.role == "push button" and n.name:
                found.setdefault(n.name, n.obj)
        return found

    def page_faults(self, reader, nodes, label, t, first=True):
        """What a reader misses on a read of a page (`first`: the page as it opens, with its tabs bar)."""
        A = self.A
        return (names_and_states(A, nodes) + ((tabs_as_radios(nodes, label, t) or radio_groups_as_tabs(nodes, label, t))
                                              if first else [])
                + placement_problems(reader, nodes)
                + button_and_check_box(reader, nodes) + marked_names(nodes) + stray_stops(nodes)
                + self.C.bare_names(nodes) + selected_buttons(nodes, t) + table_shapes(reader, nodes)
                + markup_names(nodes) + bare_arrows(nodes, self.lang_of(t)) + review_texts(nodes))

    def every_page(self, session, reader, app, lang, who, walked=None, only=None, branchless=None, places=None):
        """Every page of the sidebar, every tab of each and every entry of a settings rail, read for what a reader
        misses on it; the labels of the pages read. Pages in `walked` (read for another person already) are passed
        over; with `only`, only the pages and rail entries it names ((page, None) or (page, entry)) are read; with
        `places`, only the pages whose places in the sidebar (from 0) it holds. Into `branchless` go those that ask for
        a branch to be chosen."""
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        labels = C.open_sidebar(session, reader, app, lang, t)
        rows = self.sidebar_entries(reader, app, nav)
        if not labels:
            self.fail(lang, who, ["no page in the sidebar"])
        labels = [label for i, label in enumerate(labels) if label not in (walked or ()) and (places is None or places(i))]
        if only is not None:
            labels = [label for label in labels if any(page == label for page, _ in only)]
        asks = branch_words(t)
        for label in labels:
            row = rows.get(label)
            if row is None:
                self.fail(lang, f"{who} {label}", ["no sidebar row"])
                continue
            row.queryAction().doAction(0)
            nodes = self.settled(reader, app, nav, row)
            if only is None or (label, None) in only:
                self.fail(lang, f"{who} {label}", self.page_faults(reader, nodes, label, t)
                          + silent_panels(session, reader, nodes))
                if branchless is not None and asks_branch(nodes, asks):
                    branchless.add((label, None))
                tabs = [n for n in nodes if n.role == "page tab" and n.name and "selected" not in n.states
                        and "enabled" in n.states]
                for tab in tabs:
                    try:
                        tab.obj.queryAction().doAction(0)
                    except Exception:
                        continue
                    tabbed = self.settled(reader, app, nav, tab.obj, seconds=30)
                    self.fail(lang, f"{who} {label} › {tab.name}", self.page_faults(reader, tabbed, label, t, False)
                              + silent_panels(session, reader, tabbed))
            else:
                tabs = []
            # A settings rail: each of its entries is a page of its own.
            rail = [n for n in nodes if n.role == "push button" and n.name and rail_entry(n, t)]
            for entry in rail:
                if only is not None and (label, entry.name) not in only:
                    continue
                if "selected" in entry.states and only is None:
                    continue  # the entry the page opened on: read with it
                try:
                    entry.obj.queryAction().doAction(0)
                except Exception:
                    continue
                opened = self.settled(reader, app, nav, entry.obj, seconds=30)
                self.fail(lang, f"{who} {label} › {entry.name}", self.page_faults(reader, opened, entry.name, t)
                          + silent_panels(session, reader, opened))
                if branchless is not None and asks_branch(opened, asks):
                    branchless.add((label, entry.name))
            print(f"[{lang}] {who}: {label} read, {len(tabs)} tabs, {len(rail)} entries of its rail", flush=True)
        return labels

    def choose_branch(self, session, reader, app, lang):
        """Puts a branch in scope through the header's branch picker; the branch's name, or None."""
        A, t = self.A, self.tables[lang]
        picker = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "combo box"
                                          and n.name.startswith(t["nav.branches"])), None), 30, 0.5)
        if picker is None:
            return None
        A.Reader.press(picker)

        def branch():
            panel = next((n for n in reader.read(app) if n.role == "dialog" and n.name == t["nav.branches"]), None)
            if panel is None:
                return None
            return next((n for n in reader.read(panel.obj) if n.role == "list item" and n.name
                         and n.name != t["scope.allBranches"]), None)
        entry = A.wait_for(branch, 20, 0.3)
        if entry is None:
            session.keys("Escape")
            return None
        A.Reader.press(entry)
        A.wait_for(lambda: not any(n.role == "dialog" for n in reader.read(app)), 10, 0.3)
        return entry.name

    def opening_focus(self, session, reader, app, lang):
        """Where the keyboard stands as dialogs and sheets open from the keyboard: on the first field (the stock
        transfer's From, the customer's name), or on what removes nothing (the order sheet)."""
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        tracker = A.FocusTracker(reader)
        cases = [
            (t["nav.invTransfers"], "push button", t["inventory.transfers.create"],
             lambda f: f[0] == "combo box" and f[1].startswith(t["inventory.transfers.from"]), "on From"),
            (t["nav.customers"], "push button", t["customers.add"],
             lambda f: f[0] in A.TEXT_ROLES and f[1] == t["customers.name"], "on the name"),
            (t["nav.orders"], "table cell", None,
             lambda f: f[1] and f[1] != t["orders.void"], "on what removes nothing"),
        ]
        try:
            C.open_sidebar(session, reader, app, lang, t)
            rows = self.sidebar_entries(reader, app, nav)
            for page, role, name, wanted, what in cases:
                row = rows.get(page)
                if row is None:
                    self.fail(lang, "opening focus", [f"no sidebar row {page!r}"])
                    continue
                row.queryAction().doAction(0)
                self.settled(reader, app, nav, row)
                # What opens it comes with the page's data.
                opener = A.wait_for(lambda: next(
                    (n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True) if n.role == role
                     and "focusable" in n.states and n.name and (name is None or n.name == name)), None), 60, 0.5)
                if opener is None:
                    self.fail(lang, f"opening focus on {page}", [f"no {role} {name or ''!r} to open"])
                    continue
                # The keyboard on the opener, then Enter, as a person who uses no pointer opens it.
                actions = A.Reader.actions(opener)
                if "SetFocus" in actions:
                    opener.obj.queryAction().doAction(actions.index("SetFocus"))
                session.focus_window()
                A.wait_for(lambda: tracker.now() is not None and tracker.now()[1] == opener.name, 10)
                session.keys("Return")
                dialog = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "dialog"), None), 20)
                if dialog is None:
                    self.fail(lang, f"opening focus on {page}", [f"{opener.name!r} opens no dialog"])
                    continue
                # Settled: the keyboard stays where it is a moment.
                seen, still = None, 0
                for _ in range(40):
                    now = tracker.now()
                    still = still + 1 if now == seen else 0
                    seen = now
                    if still >= 4:
                        break
                    time.sleep(0.25)
                if seen is None or not wanted(seen):
                    self.fail(lang, f"the dialog {dialog.name!r} from {page}",
                              [f"opens with the keyboard on {seen[0] + ' ' + repr(seen[1]) if seen else 'nothing'}, "
                               f"not {what}"])
                session.keys("Escape")
                A.wait_for(lambda: not any(n.role == "dialog" for n in reader.read(app)), 10)
        finally:
            tracker.close()

    def menus(self, session, reader, app, lang):
        """A row's menu, a card's and a table's columns menu, opened from the keyboard: what opens each says it is
        shut, then open while it shows, then shut again; the menu reads as a menu with the name of what opened it
        (which a reader says as the keyboard comes in). The question a card's Delete asks
        reads with its message as its description."""
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        kit = KIT_TEXTS[lang]
        tracker = A.FocusTracker(reader)
        cases = [(t["nav.orders"], t["named.actions"].split("{{")[0]), (t["nav.items"], kit["moreActionsFor"]),
                 (t["nav.employees"], kit["columns"])]
        try:
            for page, opener in cases:
                where = f"a menu on {page}"
                C.open_sidebar(session, reader, app, lang, t)
                row = self.sidebar_entries(reader, app, nav).get(page)
                if row is None:
                    self.fail(lang, where, [f"no sidebar row {page!r}"])
                    continue
                row.queryAction().doAction(0)
                self.settled(reader, app, nav, row)

                def trigger():
                    return next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                 if n.role == "push button" and n.name.startswith(opener) and "focusable" in n.states),
                                None)
                found = A.wait_for(trigger, 60, 0.5)
                if found is None:
                    self.fail(lang, where, [f"no button {opener!r} to open"])
                    continue
                problems = []
                if "expanded" in found.states or not ({"collapsed", "expandable"} & found.states):
                    problems.append(f"{found.name!r} does not say it is shut before it opens: {sorted(found.states)}")
                actions = A.Reader.actions(found)
                if "SetFocus" in actions:
                    found.obj.queryAction().doAction(actions.index("SetFocus"))
                session.focus_window()
                A.wait_for(lambda: tracker.now() == ("push button", found.name), 10)
                session.keys("Return")
                menu = A.wait_for(lambda: next((n for n in reader.read(app, everything=True)
                                                if n.role == "menu" and "showing" in n.states), None), 20, 0.3)
                if menu is None:
                    problems.append(f"{found.name!r} opens no menu")
                else:
                    inside = reader.read(menu.obj, everything=True)
                    if menu.name != found.name:
                        problems.append(f"the menu reads as {menu.name!r}, not as {found.name!r} that opened it")
                    try:
                        opened = found.obj.getState().contains(reader.at.STATE_EXPANDED)
                    except Exception:
                        opened = False
                    if not opened:
                        problems.append(f"{found.name!r} does not say it is open while its menu shows")
                    removes = [n for n in inside if n.role == "menu item" and n.name == t["common.delete"]]
                    if removes:
                        # The question a removal asks first: said with its message, which is its description.
                        A.Reader.press(removes[0])
                        question = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "dialog"), None),
                                              20, 0.3)
                        if question is None:
                            problems.append(f"{t['common.delete']!r} asks nothing first")
                        elif not question.description:
                            problems.append(f"the question {question.name!r} reads without its message")
                        session.keys("Escape")
                        A.wait_for(lambda: not any(n.role == "dialog" for n in reader.read(app)), 10, 0.3)
                        print(f"[{lang}] {where}: {t['common.delete']!r} asks "
                              f"{(question.name, question.description) if question else None!r}", flush=True)
                    else:
                        session.keys("Escape")
                    A.wait_for(lambda: not any(n.role == "menu" for n in reader.read(app)), 10, 0.3)
                    try:
                        shut = found.obj.getState()
                        shut = shut.contains(reader.at.STATE_COLLAPSED) and not shut.contains(reader.at.STATE_EXPANDED)
                    except Exception:
                        shut = False
                    if not shut:
                        problems.append(f"{found.name!r} does not say it is shut once its menu has closed")
                self.fail(lang, where, problems)
                print(f"[{lang}] {where}: {found.name!r} opens {menu.name if menu else None!r}", flush=True)
        finally:
            tracker.close()

    def exports(self, session, reader, app, lang):
        """An export made from the keyboard, through the save panel: the panel reads in the person's language, nothing
        of the window under it is said while it stands open, and once the file is saved the keyboard is back on
        Export (Reports › Financial's ledger, whose workbook is chosen in the button's menu of formats, and Customers,
        whose button saves a workbook at once)."""
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        tracker = A.FocusTracker(reader)
        try:
            for page, menu in ((t["nav.reportsFinancial"], True), (t["nav.customers"], False)):
                where = f"an export on {page}"
                C.open_sidebar(session, reader, app, lang, t)
                row = self.sidebar_entries(reader, app, nav).get(page)
                if row is None:
                    self.fail(lang, where, [f"no sidebar row {page!r}"])
                    continue
                row.queryAction().doAction(0)
                self.settled(reader, app, nav, row)
                button = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                                  if n.role == "push button" and n.name == t["common.export"]
                                                  and "focusable" in n.states), None), 60, 0.5)
                if button is None:
                    self.fail(lang, where, ["no Export button to press"])
                    continue
                actions = A.Reader.actions(button)
                if "SetFocus" in actions:
                    button.obj.queryAction().doAction(actions.index("SetFocus"))
                session.focus_window()
                A.wait_for(lambda: tracker.now() == ("push button", t["common.export"]), 10)
                session.keys("Return")
                if menu:
                    if not A.wait_for(lambda: (tracker.now() or ("",))[0] == "menu item", 10):
                        self.fail(lang, where, [f"Export opens no menu of formats (the keyboard is on {tracker.now()})"])
                        session.keys("Escape")
                        continue
                    session.keys("Return")

                def panel():
                    for i in range(app.childCount):
                        w = app.getChildAtIndex(i)
                        if w is not None and w.getRoleName() == "dialog":
                            return w
                    return None
                shown = A.wait_for(panel, 30, 0.3)
                if shown is None:
                    self.fail(lang, where, ["no save panel opens"])
                    continue
                time.sleep(3)
                problems = []
                if lang == "ar":
                    english = [n.name for n in reader.read(shown) if n.role == "push button" and n.name
                               and not ARABIC.search(n.name)]
                    if english or not ARABIC.search(shown.name or ""):
                        problems.append(f"the save panel {shown.name!r} is not in Arabic: {english}")
                session.keys("Return")
                if not A.wait_for(lambda: panel() is None, 20, 0.3):
                    problems.append("Enter in the save panel does not save")
                    session.keys("Escape")
                # Settled: the keyboard stays where it is a moment.
                seen, still = None, 0
                for _ in range(40):
                    now = tracker.now()
                    still = still + 1 if now == seen else 0
                    seen = now
                    if still >= 6:
                        break
                    time.sleep(0.25)
                # What the window under it said while the panel stood open (a reader in the panel hears it over
                # the panel's own words): the notifications after the keyboard went into the panel and before it
                # came back.
                meanwhile = said_in(tracker.events, shown)
                if meanwhile:
                    problems.append(f"said while the save panel stands open: {meanwhile}")
                if seen != ("push button", t["common.export"]):
                    problems.append(f"once the file is saved the keyboard is on "
                                    f"{seen[0] + ' ' + repr(seen[1]) if seen else 'nothing'}, not back on Export")
                # The toast that says what was saved reads as a status with its words, in no dialog of its own.
                forms = [re.escape(v).replace(re.escape("{{count}}"), r"[\d٠-٩,٬]+") for k, v in t.items()
                         if k.startswith("excel.done_")]
                toast = A.wait_for(lambda: (lambda ns: ns if any(n.role != "notification" and any(
                    re.fullmatch(f, n.name) for f in forms) for n in ns) else None)(reader.read(app, everything=True)),
                    10, 0.2)
                if toast is None:
                    problems.append("no toast says what was saved")
                else:
                    said_saved = [(n.role, n.name) for n in toast if n.role != "notification"
                                  and any(re.fullmatch(f, n.name) for f in forms)]
                    if not any(role == "status bar" for role, _ in said_saved):
                        problems.append(f"the toast that says what was saved is no status on the bus: {said_saved}")
                    problems += [f"a {n.role} without a name as the toast shows" for n in toast
                                 if n.role in ("dialog", "alert") and not n.name]
                self.fail(lang, where, problems)
                print(f"[{lang}] {where}: the keyboard back on {seen}; said {tracker.notified}", flush=True)
                tracker.notified.clear()
                tracker.events.clear()
        finally:
            tracker.close()

    # --- the values the pages draw ------------------------------------------------------------------------------

    def read_through(self, session, reader, root, at_node, seconds=3):
        """Every node shown while the part under `at_node` (a page, a sheet) is scrolled from its top to its end with
        the mouse wheel, in reading order, each once, a progress bar with its value."""
        A = self.A
        try:
            x, y = A.Reader.centre(at_node, reader.at)
        except Exception:
            return reader.read(root)
        session.xdotool("mousemove", str(x), str(y))
        for _ in range(30):
            session.xdotool("click", "4")
        time.sleep(0.5)
        seen, out, still = set(), [], 0
        for _ in range(60):
            fresh = 0
            for n in reader.read(root):
                key = (n.role, n.name, n.description)
                if key in seen:
                    continue
                seen.add(key)
                if n.role == "progress bar":
                    n.value = A.Reader.value(n)
                out.append(n)
                fresh += 1
            still = still + 1 if fresh == 0 else 0
            if still >= 3:
                break
            for _ in range(3):
                session.xdotool("click", "5")
            time.sleep(0.4)
        return out

    def open_page(self, session, reader, app, lang, label):
        """Opens the sidebar's page `label` (the first of that label, the name a group gives it after a comma);
        the page's nodes once settled, or None."""
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        C.open_sidebar(session, reader, app, lang, t)
        rows = self.sidebar_entries(reader, app, nav)
        name = next((n for n in rows if n == label or re.match(re.escape(label) + r"[,،] ", n)), None)
        if name is None:
            return None
        rows[name].queryAction().doAction(0)
        return self.settled(reader, app, nav, rows[name])

    def sheet_of(self, reader, app, opener, ready, seconds=30):
        """Presses `opener` (a row) and waits for the dialog it opens to read `ready`; the dialog's node, or None."""
        A = self.A
        A.Reader.press(opener)
        def opened():
            dialog = next((n for n in reader.read(app) if n.role == "dialog"), None)
            return dialog if dialog is not None and ready(reader.read(dialog.obj)) else None
        return A.wait_for(opened, seconds, 0.5)

    def shut_dialogs(self, session, reader, app):
        A = self.A
        for _ in range(3):
            if not any(n.role == "dialog" for n in reader.read(app)):
                return
            session.focus_window()
            session.keys("Escape")
            A.wait_for(lambda: not any(n.role == "dialog" for n in reader.read(app)), 10, 0.3)

    def values(self, session, reader, app, lang, branch, code=None, people=None, parts=(1, 2, 3)):
        """The values the pages draw, read on the bus as they show, with a branch in scope: the home page's cards
        (the scope line, the setup banner, the open tills, the margin watch, the payment mix, the delivery
        channels, every card's button named with its card), a till's report and the tills' open bills, an order's
        sheet, a member's customer sheet (its figures, its details and its loyalty history as a table), every
        column of the employees' table, the waste form saying why Record waste takes no press, a new booking
        saying the seats its tables give as one is ticked, the team board's note of a closed month and, as the
        manager, a flag about their own record. `parts`, of three: 1 the home page, the tills and an order, 2 a
        customer, the employees, the waste form and a booking, 3 the team board and the flag."""
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        if branch is None:
            branch = self.choose_branch(session, reader, app, lang)
        if 1 in parts:
            self.values_first(session, reader, app, lang, branch)
        if 2 in parts:
            self.values_second(session, reader, app, lang)
        if 3 in parts:
            self.values_third(session, reader, app, lang, code, people)

    def values_first(self, session, reader, app, lang, branch):
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        # The home page, read from its top to its end.
        if self.open_page(session, reader, app, lang, t["nav.dashboard"]) is None:
            self.fail(lang, "values", ["no sidebar row for the home page"])
        greeting = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                            if n.role == "heading"), None), 30, 0.5)
        # Its figures have come once its delivery bars have (the last card).
        A.wait_for(lambda: any(n.role == "progress bar" for n in reader.read(app, hidden_too=True)), 60, 0.5)
        nodes = self.read_through(session, reader, app, greeting) if greeting else []
        self.fail(lang, "the home page's values", home_values(nodes, t, branch))
        print(f"[{lang}] the home page reads {len(labels_of(nodes))} labels", flush=True)
        # The delivery bars of every branch (one that sold nothing on a channel among them), the branch put back.
        self.fail(lang, "the delivery bars of each branch", self.bars_of_each_branch(session, reader, app, lang, branch))

        # The tills: the open bills' line, and a till's report.
        page = self.open_page(session, reader, app, lang, t["nav.tills"]) or []
        where = "the tills' values"
        problems = []
        # The page's subtitle, and the count of its tills after the list's heading.
        if t["tills.subtitle"] not in labels_of(page):
            problems.append(f"the subtitle {t['tills.subtitle']!r} is not read")
        if not any_label(page, said_with(t, t["tills.history"])):
            problems.append(f"{t['tills.history']!r} is not read with its count")
        bills = next((n.name for n in page if n.role == "label" and n.name.startswith(t["tills.openBills"] + ": ")), "")
        if re.search(r": [1-9١-٩]", bills):
            notice = forms_of(t, "tills.openBillsNotice") + forms_of(t, "tills.openBillsCount")
            if not any(p.match(name) for p in notice for name in labels_of(page)):
                problems.append(f"{bills!r} is shown and no line of the open bills is read")
        row = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                       if n.role == "table cell" and "focusable" in n.states), None), 60, 0.5)
        report = row and self.sheet_of(reader, app, row, lambda ns: any(
            n.role == "heading" and n.name == t["tills.paymentSummary"] for n in ns))
        if not report:
            problems.append("a till's row opens no report")
        else:
            problems += till_report_values(self.read_through(session, reader, report.obj, report), t)
        self.fail(lang, where, problems)
        self.shut_dialogs(session, reader, app)

        # Financial's note of the item sizes sold without a known cost (the demo has some).
        financial = self.open_page(session, reader, app, lang, t["nav.reportsFinancial"]) or []
        notes = forms_of(t, "insights.profitability.costUnknownNote")
        if not A.wait_for(lambda: any(p.fullmatch(name) for p in notes for name in labels_of(
                reader.read(app, sidebar_name=nav, skip_sidebar=True))), 30, 0.5):
            self.fail(lang, "Financial's values", [f"its note of the sizes sold without a known cost is not read: "
                                                   f"{labels_of(financial)!r}"])
        self.open_page(session, reader, app, lang, t["nav.orders"])
        row = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                       if n.role == "table cell" and "focusable" in n.states), None), 60, 0.5)
        sheet = row and self.sheet_of(reader, app, row, lambda ns: any(n.role == "heading" for n in ns))
        # Loaded once its heading is the order's reference.
        if sheet:
            A.wait_for(lambda: any(n.role == "heading" and n.name and n.name != t["orders.order"]
                                   for n in reader.read(sheet.obj)), 20, 0.5)
        self.fail(lang, "an order's values", order_sheet_values(self.read_through(session, reader, sheet.obj, sheet), t)
                  if sheet else ["an order's row opens no sheet"])
        self.shut_dialogs(session, reader, app)

    def values_second(self, session, reader, app, lang):
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]

        # A member's sheet (the first row that says it is a member's): its loyalty history comes with it.
        self.open_page(session, reader, app, lang, t["nav.customers"])
        member = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                          if n.role == "table cell" and "focusable" in n.states
                                          and n.name.endswith(t["customers.member"])), None), 60, 0.5)
        sheet = member and self.sheet_of(reader, app, member, lambda ns: any(
            n.role == "table" and n.name == t["loyalty.ledgerTitle"] for n in ns) or any(
            n.role == "label" and n.name.startswith(t["customers.orders"]) for n in ns))
        # Its history comes after its figures.
        if sheet:
            A.wait_for(lambda: any(n.role == "table" for n in reader.read(sheet.obj)), 10, 0.5)
        self.fail(lang, "a customer's values", customer_sheet_values(self.read_through(session, reader, sheet.obj, sheet), t, reader.at)
                  if sheet else [f"no member's row ({t['customers.member']!r}) opens a sheet with its figures"])
        self.shut_dialogs(session, reader, app)

        # The employees' table: a row reads each of its columns.
        page = self.open_page(session, reader, app, lang, t["nav.employees"]) or []
        A.wait_for(lambda: any(n.role == "table cell" for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)),
                   60, 0.5)
        self.fail(lang, "the employees' columns",
                  employees_columns(reader.read(app, sidebar_name=nav, skip_sidebar=True), reader.at))

        # The waste form with more than is on hand: it says so, and Record waste says why it takes no press.
        self.open_page(session, reader, app, lang, t["nav.invWaste"])
        self.fail(lang, "the waste form", self.waste_beyond_stock(session, reader, app, lang))
        self.shut_dialogs(session, reader, app)

        # A new booking's tables chosen by hand: the seats they give are said as a table is ticked.
        self.open_page(session, reader, app, lang, t["nav.bookings"])
        self.fail(lang, "a new booking's tables", self.seats_chosen(session, reader, app, lang))
        self.shut_dialogs(session, reader, app)

    def values_third(self, session, reader, app, lang, code, people):
        # The team board while today's payroll month is closed (approved here, and opened again after).
        self.fail(lang, "the team board of a closed month", self.month_closed(session, reader, app, lang))
        self.shut_dialogs(session, reader, app)
        # A flag about the signed-in person's own record (the manager's), which offers nothing but its words.
        if code is not None:
            self.fail(lang, "a flag about oneself", self.own_flag(session, code, people, lang))

    def month_closed(self, session, reader, app, lang):
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]

        def press_in_page(name, seconds=60):
            button = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                              if n.role == "push button" and n.name == name and "enabled" in n.states
                                              and not any(d.role == "dialog" for d in reader.read(app))), None),
                                seconds, 0.5)
            if button is not None:
                A.Reader.press(button)
            return button

        def confirm(name, reason=None):
            dialog = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "dialog"), None), 20, 0.3)
            if dialog is None:
                return False
            if reason is not None:
                field = next((n for n in reader.read(dialog.obj) if n.role == "text"), None)
                if field is not None:
                    x, y = A.Reader.centre(field, reader.at)
                    session.xdotool("mousemove", str(x), str(y), "click", "1")
                    session.type_text(reason)
            button = A.wait_for(lambda: next((n for n in reversed(reader.read(dialog.obj)) if n.role == "push button"
                                              and n.name == name and "enabled" in n.states), None), 20, 0.3)
            if button is None:
                return False
            A.Reader.press(button)
            return bool(A.wait_for(lambda: not any(n.role == "dialog" for n in reader.read(app)), 20, 0.3))

        self.open_page(session, reader, app, lang, t["nav.payroll"])
        if press_in_page(t["kelmo.approve"], 30) is None or not confirm(t["kelmo.approve"]):
            return [f"the payroll's {t['kelmo.approve']!r} closes no month"]
        problems = []
        self.open_page(session, reader, app, lang, t["nav.team"])
        heading = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                           if n.role == "heading" and n.name.startswith(t["kelmo.rightNow"])), None),
                             60, 0.5)
        nodes = self.read_through(session, reader, app, heading) if heading else []
        problems += self.closed_month_note(lang, t, heading, nodes)
        print(f"[{lang}] the closed month's team board reads {len(labels_of(nodes))} labels", flush=True)
        self.open_page(session, reader, app, lang, t["nav.payroll"])
        if press_in_page(t["kelmo.reopen"]) is None or not confirm(t["kelmo.reopen"], "A reader's check"):
            problems.append("the payroll closed here could not be opened again")
        return problems

    @staticmethod
    def closed_month_note(lang, t, heading, nodes):
        """The team board of a closed month says so over the day's punches; a board that never came is a failure,
        and a day with no punch yet (the hour) has no month to say closed, which the output says."""
        if heading is None:
            return [f"the team board's {t['kelmo.rightNow']!r} never came, so its closed month was not read"]
        punched = forms_of(t, "kelmo.inAt")
        if not any(p.search(n.name) for p in punched for n in nodes):
            print(f"[{lang}] nobody has punched in yet at this hour: the board has no day to say its month closed",
                  flush=True)
            return []
        # The board knows the month closed from a record of today. Soon after midnight the people still in from
        # the evening before are shown in at a time later than now, and today has no record yet.
        if not any(at <= cairo_minutes_now() for at in punch_times(nodes, punched)):
            print(f"[{lang}] nobody has punched in today yet (those in came the day before): the board has no day "
                  f"to say its month closed", flush=True)
            return []
        if t["kelmo.todayMonthClosed"] not in labels_of(nodes):
            return [f"{t['kelmo.todayMonthClosed']!r} is not read"]
        return []

    def own_flag(self, session, code, people, lang):
        """As the manager: a flag about their own record opens a dialog that reads its words. The demo flags the
        first person in at the branch today, who is the manager at some hours only: at others nothing is opened."""
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        for p in [p for p in session.children if os.path.basename(str(p.args[0])) == "palvo_dashboard"]:
            session.stop(p)
        session.start_dashboard(self.args.dashboard, lang)
        reader = A.Reader()
        app = A.wait_for(reader.app, 60)
        if app is None:
            return ["the program did not appear on the accessibility bus for the manager"]
        A.sign_in(session, reader, app, t, people["manager"], code)
        # Their name, as the home page greets them.
        greeting = re.compile(re.escape(t["dashboard.greetingName"]).replace(re.escape("{{name}}"), "(.+)"))
        name = A.wait_for(lambda: next((m.group(1) for m in (greeting.fullmatch(n.name) for n in reader.read(app)
                                                             if n.role == "heading") if m), None), 30, 0.5)
        if not name:
            return [f"the manager's home page greets nobody by name ({t['dashboard.greetingName']!r}), so no flag "
                    f"about them was looked for"]
        self.open_page(session, reader, app, lang, t["nav.team"])
        flag = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                        if n.role == "push button" and name and n.name.startswith(name + " · ")), None),
                          30, 0.5)
        if flag is None:
            return self.no_own_flag(reader, app, lang, t, nav, name)
        A.Reader.press(flag)
        dialog = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "dialog"), None), 20, 0.3)
        words = labels_of(reader.read(dialog.obj)) if dialog else []
        print(f"[{lang}] the flag about {name!r} reads {words}", flush=True)
        self.shut_dialogs(session, reader, app)
        return [] if t["kelmo.ownFlag"] in words else [f"the flag {flag.name!r} reads {words}, not {t['kelmo.ownFlag']!r}"]

    def no_own_flag(self, reader, app, lang, t, nav, name):
        """No flag about the manager: the hour's (the demo flags whoever came in first today, the manager at some hours
        only), said in the output, once the team board has come; a board that never came is a failure."""
        nodes = self.A.wait_for(lambda: (lambda ns: ns if any(n.role == "heading" and n.name.startswith(
            t["kelmo.rightNow"]) for n in ns) else None)(reader.read(app, sidebar_name=nav, skip_sidebar=True)), 30, 0.5)
        if nodes is None:
            return [f"the team board's {t['kelmo.rightNow']!r} never came, so no flag about {name!r} was looked for"]
        others = sorted({n.name.split(" · ")[0] for n in nodes if n.role == "push button" and " · " in n.name})
        print(f"[{lang}] no flag about {name!r} on the team board at this hour (flags today: {others or 'none'})",
              flush=True)
        return []

    def seats_chosen(self, session, reader, app, lang):
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        opener = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                          if n.role == "push button" and n.name == t["bookings.new"]), None), 60, 0.5)
        if opener is None:
            return [f"no button {t['bookings.new']!r}"]
        A.Reader.press(opener)
        choose = A.wait_for(lambda: next((n for n in reader.read(app, hidden_too=True) if n.role == "check box"
                                          and n.name == t["bookings.chooseTables"]), None), 20, 0.3)
        if choose is None:
            return [f"the booking offers no {t['bookings.chooseTables']!r}"]
        A.Reader.press(choose)
        def ticks():
            return [n for n in reader.read(app, hidden_too=True) if n.role == "check box" and " · " in n.name
                    and "checked" not in n.states]
        table = A.wait_for(ticks, 20, 0.3)
        if not table:
            return ["choosing tables by hand offers no table"]
        tracker = A.FocusTracker(reader)
        try:
            A.Reader.press(table[0])
            forms = forms_of(t, "bookings.chooseTablesOn")
            said = A.wait_for(lambda: tracker.pump() or [w for w in tracker.notified
                                                          if any(p.fullmatch(w) for p in forms)], 20, 0.3)
        finally:
            tracker.close()
        print(f"[{lang}] ticking {table[0].name!r} says {tracker.notified}", flush=True)
        return [] if said else [f"ticking {table[0].name!r} does not say the seats chosen "
                                f"({t['bookings.chooseTablesOn_other']!r}): {tracker.notified}"]

    def pick_branch(self, session, reader, app, lang, name=None):
        """Puts the branch `name` in scope through the header's picker (None: every branch in its list, one after
        the other, each given to `self.picked`); the names offered."""
        A, t = self.A, self.tables[lang]

        def entries():
            picker = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "combo box"
                                              and n.name.startswith(t["nav.branches"])), None), 30, 0.5)
            if picker is None:
                return None
            A.Reader.press(picker)
            panel = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "dialog"
                                             and n.name == t["nav.branches"]), None), 20, 0.3)
            return [n for n in reader.read(panel.obj) if n.role == "list item" and n.name] if panel else None
        found = entries() or []
        entry = next((n for n in found if n.name == name), None)
        if entry is None:
            session.keys("Escape")
        else:
            A.Reader.press(entry)
        A.wait_for(lambda: not any(n.role == "dialog" for n in reader.read(app)), 10, 0.3)
        return [n.name for n in found]

    def bars_of_each_branch(self, session, reader, app, lang, branch):
        A, t = self.A, self.tables[lang]
        problems = []
        names = [n for n in self.pick_branch(session, reader, app, lang) if n != t["scope.allBranches"]]
        for name in names:
            self.pick_branch(session, reader, app, lang, name)
            def bars():
                found = [n for n in reader.read(app, hidden_too=True) if n.role == "progress bar"
                         and n.name.startswith(t["delivery.revenueShare"])]
                for n in found:
                    n.value = A.Reader.value(n)
                return found if found and all(n.value is not None for n in found) else None
            # The bars of the branch once its figures have come (its revenue's bar grows to its share).
            found = A.wait_for(bars, 30, 0.5) or []
            time.sleep(1)
            found = bars() or found
            if len({n.name for n in found}) != len(found):
                problems.append(f"at {name} the delivery bars share a name: {[n.name for n in found]}")
            low = [(n.name, n.value) for n in found if n.value is None or n.value < 2]
            if low:
                problems.append(f"at {name} delivery bars below 2 % of the largest: {low}")
        if branch:
            self.pick_branch(session, reader, app, lang, branch)
        return problems

    def waste_beyond_stock(self, session, reader, app, lang):
        A, C, t = self.A, self.C, self.tables[lang]
        nav = C.SHELL_TEXTS[lang]["navigation"]
        record = t["inventory.waste.record"]
        opener = A.wait_for(lambda: next((n for n in reader.read(app, sidebar_name=nav, skip_sidebar=True)
                                          if n.role == "push button" and n.name == record), None), 60, 0.5)
        if opener is None:
            return [f"no button {record!r}"]
        A.Reader.press(opener)
        picker = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "combo box"
                                          and n.name.startswith(t["inventory.waste.ingredient"])), None), 20, 0.3)
        if picker is None:
            return [f"{record!r} opens no form with its ingredient"]
        A.Reader.press(picker)
        option = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "list item" and n.name), None), 20, 0.3)
        if option is None:
            return ["the ingredient offers no choice"]
        A.Reader.press(option)
        quantity = A.wait_for(lambda: next((n for n in reader.read(app) if n.role == "text"
                                            and n.name == t["inventory.waste.quantity"]), None), 20, 0.3)
        on_hand = forms_of(t, "inventory.waste.onHandHint")
        if quantity is None or not A.wait_for(lambda: any(p.fullmatch(name) for p in on_hand
                                                          for name in labels_of(reader.read(app))), 20, 0.3):
            return [f"the form does not read what is on hand ({t['inventory.waste.onHandHint']!r})"]
        x, y = A.Reader.centre(quantity, reader.at)
        session.xdotool("mousemove", str(x), str(y), "click", "1")
        session.type_text("99999999")
        exceeds = t["inventory.waste.quantityExceeds"]
        problems = []
        # Said of the field once the keyboard leaves it: its description, which a reader says as it meets the field
        # again (its error line under it is the same words, not read twice).
        session.keys("Tab")

        def quantity_field():
            return next((n for n in reader.read(app) if n.role == "text" and n.name == t["inventory.waste.quantity"]),
                        None)
        if not A.wait_for(lambda: (lambda f: f is not None and f.description == exceeds)(quantity_field()), 20, 0.3):
            field = quantity_field()
            problems.append(f"{exceeds!r} is not read at the quantity field as it is left (its description: "
                            f"{field.description if field else 'no field'!r})")
        button = next((n for n in reader.read(app) if n.role == "push button" and n.name == record
                       and n.depth > 2 and "enabled" not in n.states), None)
        if button is None:
            problems.append(f"{record!r} takes a press with more than is on hand")
        elif button.description != exceeds:
            problems.append(f"{record!r} takes no press and says why not as {button.description!r}, not {exceeds!r}")
        print(f"[{lang}] the waste form: {record!r} says {button.description if button else None!r}", flush=True)
        return problems

    def values_alone(self, session, code, people, lang):
        """The values alone (PALVO_A11Y_VALUES_ONLY=1: the rest of the run is left out), as the owner with a branch in
        scope."""
        A, t = self.A, self.tables[lang]
        session.start_dashboard(self.args.dashboard, lang)
        reader = A.Reader()
        app = A.wait_for(reader.app, 60)
        if app is None:
            raise A.Failure(f"[{lang}] the program did not appear on the accessibility bus")
        A.sign_in(session, reader, app, t, people["owner"], code)
        self.values(session, reader, app, lang, None, code, people)
        return session.stop

    def platform_pages(self, session, code, people):
        """The platform's own staff: the pages of the platform (its organisations among them)."""
        if VALUES_ONLY:
            return
        A, C = self.A, self.C
        lang = "en"
        t = self.tables[lang]
        session.start_dashboard(self.args.dashboard, lang)
        reader = A.Reader()
        app = A.wait_for(reader.app, 60)
        if app is None:
            raise A.Failure("[platform] the program did not appear on the accessibility bus")
        A.sign_in(session, reader, app, t, people["platform"], code, home=None)
        # The pages the owner has were read already: those of the platform alone (its organisations).
        if not self.every_page(session, reader, app, lang, "platform", walked=self.walked):
            self.fail(lang, "platform", ["no page of the platform's own"])

    def late(self, session):
        """A reader started after the program: accessibility turned on once the program runs."""
        A = self.A
        session.set_enabled(False)
        proc = session.start_dashboard(self.args.dashboard, "en")
        time.sleep(4)
        session.set_enabled(True)
        reader = A.Reader()
        if A.wait_for(reader.app, 60) is None:
            self.faults.append("[late] the program did not register once accessibility was turned on")
        return proc

    def restarted(self, session):
        """The accessibility bus stopped and started again under the running program: a fresh reader finds it."""
        A = self.A
        session.stop_a11y_bus()
        session.start_a11y_bus()
        session.set_enabled(True)
        probe = (f"import sys; sys.path.insert(0, {self.args.tools!r}); import atspi_session as A; r = A.Reader(); "
                 "app = A.wait_for(r.app, 60); ns = r.read(app) if app else []; "
                 "print(len([n for n in ns if n.role in A.CONTROL_ROLES and n.name]))")
        out = subprocess.run(["/usr/bin/python3", "-c", probe], env=session.env, capture_output=True, text=True,
                             timeout=120).stdout.strip()
        if not out.isdigit() or int(out) == 0:
            self.faults.append(f"[restart] a reader on the restarted bus does not find the program ({out or 'nothing'})")
        else:
            print(f"[restart] a reader on the restarted bus reads {out} named controls", flush=True)


# What the test reads, cut into units that run as shards side by side (--shard K/N), each shard on a desktop of its
# own: per language the sign-in (its page and its refused form, the home page, the header's popups, the palette), the
# list page with its dialog, the schedule, where the keyboard stands as dialogs open (English), the exports, the menus,
# the values the pages draw in three parts (with a branch in scope) and the pages of the sidebar in PAGE_GROUPS groups (the sidebar's i-th page in group i mod PAGE_GROUPS, each group
# read again with a branch in scope where it asks for one); then the platform's own pages, and a reader started later
# (the bus stopped and started again under the program). Each unit is read by one shard, and every unit by one.
PAGE_GROUPS = 3


def page_group(g):
    return f"pages {g + 1}/{PAGE_GROUPS}"


# What each unit took, in seconds, read on a busy machine (its shard's own start and sign-in aside), and what a shard
# spends on bringing up the program in a language of its own.
UNIT_SECONDS = {"sign-in": 12, "the list page": 28, "the schedule": 32, "opening focus": 23, "exports": 45, "menus": 60,
                "values 1/3": 110, "values 2/3": 145, "values 3/3": 120, "named views 1/2": 175, "named views 2/2": 170, "platform": 20, "a reader started later": 5,
                **{page_group(g): 75 for g in range(PAGE_GROUPS)}}
LANGUAGE_SECONDS = 15


def read_units(languages):
    """Every unit the test reads, (language, unit) (no language for the platform and the reader started later)."""
    units = []
    for lang in languages:
        units += [(lang, "sign-in"), (lang, "the list page"), (lang, "the schedule")]
        units += [(lang, "opening focus")] if lang == "en" else []
        units += [(lang, "exports"), (lang, "menus")] + [(lang, f"values {k}/3") for k in (1, 2, 3)]
        units += [(lang, f"named views {k}/2") for k in (1, 2)]
        units += [(lang, page_group(g)) for g in range(PAGE_GROUPS)]
    return units + [(None, "platform"), (None, "a reader started later")]


def shard_plan(languages, count):
    """The units of each of `count` shards: the longest first, each to the shard it lengthens least (a language the
    shard does not yet bring up costs it that too); each shard's in the order the whole run reads them."""
    units = read_units(languages)
    shards, load = [[] for _ in range(count)], [0.0] * count

    def cost(k, unit):
        lang = unit[0] or "en" if unit[1] == "platform" else unit[0]
        fresh = lang is not None and all(u[0] != lang for u in shards[k])
        return load[k] + UNIT_SECONDS[unit[1]] + (LANGUAGE_SECONDS if fresh else 0)

    for unit in sorted(units, key=lambda u: -UNIT_SECONDS[u[1]]):
        k = min(range(count), key=lambda k: (cost(k, unit), k))
        load[k] = cost(k, unit)
        shards[k].append(unit)
    read = [u for shard in shards for u in shard]
    assert sorted(read, key=str) == sorted(units, key=str) and len(set(read)) == len(units), "a unit read twice or never"
    return [[u for u in units if u in shard] for shard in shards]


def unit_name(unit):
    return f"{unit[0]} {unit[1]}" if unit[0] else unit[1]


def main():
    parser = A.desktop_arguments()
    parser.add_argument("--shard", default="1/1", help="K/N: read the K-th (from 1) of N shards of the units")
    args = parser.parse_args()
    import bus_census as C  # noqa: E402
    m = re.fullmatch(r"(\d+)/(\d+)", args.shard)
    if not m or not 1 <= int(m.group(1)) <= int(m.group(2)):
        print(f"a11y bus test: FAILED: --shard {args.shard} is not K/N with K from 1 to N", flush=True)
        return 1
    shard, languages = int(m.group(1)), args.languages.split(",")
    units = shard_plan(languages, int(m.group(2)))[shard - 1]
    print(f"a11y bus test: shard {args.shard} reads " + ", ".join(unit_name(u) for u in units), flush=True)

    try:
        A.in_private_network()
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi  # noqa: F401
    except (ImportError, ValueError) as e:
        print(f"a11y bus test: FAILED: the screen reader's library cannot be loaded ({e}): "
              "bash scripts/install-deps installs python3-pyatspi", flush=True)
        return 1
    except A.Failure as e:
        print(f"a11y bus test: FAILED: {e}", flush=True)
        return 1
    try:
        port = A.service_port(args.base_url)
    except A.Failure as e:
        print(f"a11y bus test: FAILED: {e}", flush=True)
        return 1
    tables = A.load_tables(args.tables)
    run = Run(A, C, args, tables, set(units))
    session = A.Session()
    try:
        session.start_desktop()
        code, people = session.start_service(args.demo_service, port)
        for lang in languages:
            if not any(u[0] == lang for u in units) and not (lang == "en" and run.owns(None, "platform")):
                continue
            procs = [p for p in session.children if os.path.basename(str(p.args[0])) == "palvo_dashboard"]
            for p in procs:
                session.stop(p)
            run.language(session, code, people, lang)
        for p in [p for p in session.children if os.path.basename(str(p.args[0])) == "palvo_dashboard"]:
            session.stop(p)
        # PALVO_A11Y_VIEWS_ONLY=1 (while a view's reading is worked on): the views alone, for the owner.
        views_only = os.environ.get("PALVO_A11Y_VIEWS_ONLY") == "1"
        if run.owns(None, "platform") and not views_only:
            run.platform_pages(session, code, people)
        for p in [p for p in session.children if os.path.basename(str(p.args[0])) == "palvo_dashboard"]:
            session.stop(p)
        if run.owns(None, "a reader started later") and not views_only:
            run.late(session)
            run.restarted(session)
    except A.Failure as e:
        run.faults.append(str(e))
        print(session.log_tails(), flush=True)
    finally:
        session.close()
    if run.faults:
        print(f"a11y bus test (shard {args.shard}): FAILED:\n  " + "\n  ".join(run.faults), flush=True)
        return 1
    print(f"a11y bus test (shard {args.shard}): every page read as a reader needs it", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
