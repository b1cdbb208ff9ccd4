#!/usr/bin/env python3
"""Reads back one file the program exported, with readers of its own kind,
and prints what they found as JSON on standard output.

  read_export.py FILE

A workbook (.xlsx) is read by openpyxl: {"sheets": [{"name", "rows"}]}, each
row a list of cells, each cell null or {"t": kind, "v": value, "f": number
format}, kind "n" (number, its value as openpyxl holds it), "s" (text), "d"
(a date or date-time, ISO text) or "b" (true or false). A CSV file is read
by the csv module: {"csv": rows of texts}. A PDF is turned into text by
pdftotext: {"text": ...}. Anything else, or a file a reader refuses, exits
with status 2 and says why on standard error.
"""

import csv
import datetime
import json
import subprocess
import sys


def cell(c):
    v = c.value
    if v is None:
        return None
    f = c.number_format
    if isinstance(v, bool):
        return {"t": "b", "v": v, "f": f}
    if isinstance(v, (int, float)):
        return {"t": "n", "v": v, "f": f}
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return {"t": "d", "v": v.isoformat(), "f": f}
    return {"t": "s", "v": str(v), "f": f}


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path, data_only=True)
    sheets = []
    for sheet in book.worksheets:
        rows = [[cell(c) for c in row] for row in sheet.iter_rows()]
        sheets.append({"name": sheet.title, "rows": rows})
    return {"sheets": sheets}


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return {"csv": [row for row in csv.reader(f)]}


def read_pdf(path):
    text = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", path, "-"], check=True,
                          capture_output=True).stdout.decode("utf-8")
    return {"text": text}


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    path = sys.argv[1]
    lower = path.lower()
    try:
        if lower.endswith(".xlsx"):
            found = read_xlsx(path)
        elif lower.endswith(".csv"):
            found = read_csv(path)
        elif lower.endswith(".pdf"):
            found = read_pdf(path)
        else:
            sys.stderr.write("no reader for " + path + "\n")
            return 2
    except Exception as e:  # the reader refused the file: that is the finding
        sys.stderr.write("%s: %s\n" % (type(e).__name__, e))
        return 2
    json.dump(found, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
