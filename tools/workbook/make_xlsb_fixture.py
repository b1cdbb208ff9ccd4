#!/usr/bin/env python3
"""Writes the small xlsb workbooks used by the workbook reader's tests.

No spreadsheet program available on Linux saves the binary workbook format, so
this script writes them record by record: the same sheets as the people.fods
source that LibreOffice turns into the xlsx, xls and ods fixtures. Each record
is a variable-length type, a variable-length size and its payload.

    python3 tools/workbook/make_xlsb_fixture.py core/palvo-core/workbook/tests/fixtures/people.xlsb
    python3 tools/workbook/make_xlsb_fixture.py --short-cells core/palvo-core/workbook/tests/fixtures/short_cells.xlsb

With --short-cells every cell that directly follows another one of its row is
written as a short cell record (types 12 to 18: the long record without its
column), as spreadsheet libraries and Excel itself write runs of adjacent
cells; formulas have no short form and stay long. A sixth sheet, "Kinds", holds
each of the seven short records, a row that opens with a short cell and a
short cell after a blank.
"""
import struct
import sys
import zipfile


def varint(value, max_bytes):
    out = bytearray()
    for _ in range(max_bytes):
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)
    raise ValueError("value too large")


def record(rtype, payload=b""):
    return varint(rtype, 2) + varint(len(payload), 4) + payload


def wide(text):
    raw = text.encode("utf-16-le")
    return struct.pack("<I", len(raw) // 2) + raw


def cell(col, style=0):
    return struct.pack("<II", col, style & 0x00FFFFFF)


def formula_tail():
    # grbitFlags and an empty parsed formula (cce = 0, cb = 0)
    return struct.pack("<HII", 0, 0, 0)


# Cell styles: 0 general, 1 date and time (custom 164), 2 date (built-in 14), 3 time (built-in 21).
STYLES = [(0, 0), (0, 164), (0, 14), (0, 21)]

SHARED = ["Name", "Age", "Joined", "Active", "Score", "Note", "Mona", "first line", "Omar",
          "\u0633\u0627\u0631\u0629", "A only", "D only", "start", "secret"]


def isst(text):
    return SHARED.index(text)


def row_header(row):
    # rw, ixfe, miyRw (height in twips), flags, flags2, no column spans
    return record(0x0000, struct.pack("<IIHHBI", row, 0, 256, 0, 0, 0))


# The short form of each long cell record (same payload minus the column).
SHORT_OF = {0x0001: 0x000C, 0x0002: 0x000D, 0x0003: 0x000E, 0x0004: 0x000F,
            0x0005: 0x0010, 0x0006: 0x0011, 0x0007: 0x0012}
SHORT_CELLS = False


def shorten(cells):
    """Rewrites a row's cells as a writer of short records does."""
    out = []
    previous = None
    for rtype, payload in cells:
        col = struct.unpack_from("<I", payload)[0]
        if previous is not None and col == previous + 1 and rtype in SHORT_OF:
            out.append((SHORT_OF[rtype], payload[4:]))
        else:
            out.append((rtype, payload))
        previous = col
    return out


def sheet(rows):
    out = bytearray()
    out += record(0x0081)  # begin sheet
    out += record(0x0094, struct.pack("<IIII", 0, 0, 0, 0))  # dimension (not relied on)
    out += record(0x0091)  # begin sheet data
    for row, cells in rows:
        out += row_header(row)
        for rtype, payload in (shorten(cells) if SHORT_CELLS else cells):
            out += record(rtype, payload)
    out += record(0x0092)  # end sheet data
    out += record(0x0082)  # end sheet
    return bytes(out)


def rk_int(value):
    return struct.pack("<I", ((value << 2) | 2) & 0xFFFFFFFF)


def people():
    s = lambda col, text: (0x0007, cell(col) + struct.pack("<I", isst(text)))
    return sheet([
        (0, [s(0, "Name"), s(1, "Age"), s(2, "Joined"), s(3, "Active"), s(4, "Score"), s(5, "Note")]),
        (1, [s(0, "Mona"),
             (0x0002, cell(1) + rk_int(34)),
             (0x0005, cell(2, 1) + struct.pack("<d", 45000.75)),
             (0x0004, cell(3) + b"\x01"),
             (0x0005, cell(4) + struct.pack("<d", 2.5)),
             s(5, "first line")]),
        (4, [s(0, "Omar"),
             (0x0002, cell(1) + rk_int(41)),
             (0x0005, cell(2, 2) + struct.pack("<d", 60.0)),
             (0x0004, cell(3) + b"\x00"),
             (0x000B, cell(4) + b"\x07" + formula_tail())]),
        (5, [s(0, "\u0633\u0627\u0631\u0629"),
             (0x0009, cell(1) + struct.pack("<d", 75.0) + formula_tail()),
             (0x0005, cell(2) + struct.pack("<d", 3.0)),
             (0x0008, cell(3) + wide("Mona!") + formula_tail()),
             (0x0005, cell(4) + struct.pack("<d", -1234.125)),
             (0x0005, cell(5) + struct.pack("<d", 1e20))]),
        (6, [s(0, "A only"), (0x0001, cell(1)), s(3, "D only")]),
    ])


def workbook(names):
    out = bytearray()
    out += record(0x0083)  # begin book
    out += record(0x0099, struct.pack("<II", 0, 0) + wide(""))  # workbook properties, 1900 dates
    out += record(0x008F)  # begin sheets
    for i, (name, hidden) in enumerate(names):
        out += record(0x009C, struct.pack("<II", 1 if hidden else 0, i + 1) + wide("rId%d" % (i + 1)) + wide(name))
    out += record(0x0090)  # end sheets
    out += record(0x0084)  # end book
    return bytes(out)


def shared_strings():
    out = bytearray(record(0x009F, struct.pack("<II", len(SHARED), len(SHARED))))
    for text in SHARED:
        out += record(0x0013, b"\x00" + wide(text))
    out += record(0x00A0)
    return bytes(out)


def styles():
    out = bytearray(record(0x0116))
    out += record(0x0267, struct.pack("<I", 1))
    out += record(0x002C, struct.pack("<H", 164) + wide("YYYY-MM-DD HH:MM"))
    out += record(0x0268)
    out += record(0x0269, struct.pack("<I", len(STYLES)))
    for parent, fmt in STYLES:
        out += record(0x002F, struct.pack("<HHHHHBBHBB", parent, fmt, 0, 0, 0, 0, 0, 0, 0, 0) + b"\x00\x00")
    out += record(0x026A)
    out += record(0x0117)
    return bytes(out)


def short(style=0):
    """A short cell record's payload head: the style and flags, no column."""
    return struct.pack("<I", style & 0x00FFFFFF)


def kinds():
    # Written as is (not through shorten): row 0 opens with a short cell, so
    # it sits in column 0; the short RK after the short blank is column 7.
    # Row 2: short cells after a long one, a gap, then a text cell with
    # formatting runs (a long record of its own) and a short cell after it.
    return sheet([
        (0, [(0x0012, short(0) + struct.pack("<I", isst("Name"))),
             (0x000D, short(0) + rk_int(34)),
             (0x000E, short(0) + b"\x07"),
             (0x000F, short(0) + b"\x01"),
             (0x0010, short(0) + struct.pack("<d", 2.5)),
             (0x0011, short(0) + wide("inline")),
             (0x000C, short(0)),
             (0x000D, short(0) + rk_int(7))]),
        (2, [(0x0007, cell(3) + struct.pack("<I", isst("start"))),
             (0x000D, short(2) + rk_int(45000)),
             (0x0010, short(1) + struct.pack("<d", 45000.75)),
             (0x003E, cell(7) + b"\x00" + wide("rich")),
             (0x000D, short(0) + rk_int(8))]),
    ])


def sheets():
    out = [
        ("People", False, people()),
        ("Hidden", True, sheet([(0, [(0x0007, cell(1) + struct.pack("<I", isst("secret")))])])),
        ("Offset", False, sheet([(4, [(0x0007, cell(2) + struct.pack("<I", isst("start"))),
                                      (0x0002, cell(3) + rk_int(7))])])),
        ("Times", False, sheet([(0, [(0x0005, cell(0, 3) + struct.pack("<d", 0.5))])])),
        ("Empty", False, sheet([])),
    ]
    if SHORT_CELLS:
        out.append(("Kinds", False, kinds()))
    return out


SHEETS = []

BIN = "application/vnd.ms-excel."


def content_types():
    return (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="bin" ContentType="' + BIN + 'sheet.binary.macroEnabled.main"/>'
        + "".join('<Override PartName="/xl/worksheets/sheet%d.bin" ContentType="%sworksheet"/>' % (i + 1, BIN)
                  for i in range(len(SHEETS)))
        + '<Override PartName="/xl/sharedStrings.bin" ContentType="' + BIN + 'sharedStrings"/>'
        '<Override PartName="/xl/styles.bin" ContentType="' + BIN + 'styles"/>'
        '</Types>')


REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
ROOT_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="' + REL + 'officeDocument" Target="xl/workbook.bin"/>'
    '</Relationships>')


def workbook_rels():
    return (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        + "".join('<Relationship Id="rId%d" Type="%sworksheet" Target="worksheets/sheet%d.bin"/>' % (i + 1, REL, i + 1)
                  for i in range(len(SHEETS)))
        + '<Relationship Id="rIdS" Type="' + REL + 'sharedStrings" Target="sharedStrings.bin"/>'
        '<Relationship Id="rIdT" Type="' + REL + 'styles" Target="styles.bin"/>'
        '</Relationships>')


def main():
    global SHORT_CELLS, SHEETS
    args = sys.argv[1:]
    if args and args[0] == "--short-cells":
        SHORT_CELLS = True
        args = args[1:]
    target = args[0] if args else "people.xlsb"
    SHEETS = sheets()
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", content_types())
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.bin", workbook([(n, h) for n, h, _ in SHEETS]))
        z.writestr("xl/_rels/workbook.bin.rels", workbook_rels())
        for i, (_, _, data) in enumerate(SHEETS):
            z.writestr("xl/worksheets/sheet%d.bin" % (i + 1), data)
        z.writestr("xl/sharedStrings.bin", shared_strings())
        z.writestr("xl/styles.bin", styles())


if __name__ == "__main__":
    main()
