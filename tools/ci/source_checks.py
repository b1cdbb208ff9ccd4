#!/usr/bin/env python3
"""Source checks for two kinds of fault that compile cleanly and pass most tests.

1. std::regex over text from outside. libstdc++'s matcher backtracks by
   recursion, one frame per character or more, so a long enough field, request
   or pasted link overflows the stack (a 31,000-character e-mail crashed the
   sign-in page). Text from a person or a service is checked in one pass
   (palvo/text.h, palvo/numbers.h); a regex is allowed only over our own fixed
   text, listed below with its reason.

2. Numbers read or written with the C library's locale. The Qt application
   object sets LC_NUMERIC from the environment, and under a comma-decimal
   locale strtod, stod, stof, atof, sscanf's "%f" and a stream's >> into a real
   stop at the '.' ("1.5" reads as 1 or as nothing), and printf's "%f" writes
   "0,50", which the next reader then cannot read. Decimal text is read with
   palvo::numbers::read_real (or std::from_chars, or QString::toDouble, which
   are locale-free) and written with palvo::numbers::fixed_text or
   std::to_chars.

3. A real cast by hand to a whole number. A cast of a double that does not
   fit the integer type is undefined: on x86 it gives INT64_MIN, so a fee of
   1e30 pounds was sent as -9,223,372,036,854,775,808 piastres. A real becomes
   a whole number through palvo/numbers.h only (to_whole, to_piastres,
   to_units, whole_number, which refuse or saturate what does not fit):
   static_cast to an integer type of a rounded value (std::round, floor, ceil,
   trunc), of a declared double or float, of a real literal or of a reading
   as a double, and std::llround, std::lround, qRound and qRound64 are found.

Program code in app/, core/ and host/ is scanned; test folders are not (their
patterns run over the tests' own fixtures). Exit 0 when clean, 1 with one line
per finding otherwise. `--self-test` checks the checks on small snippets.
"""

import argparse
import os
import re
import sys

SCANNED = ("app", "core", "host")
SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hpp")
SKIPPED_DIRS = {"tests", "build", ".git", "node_modules"}

# path (from the source root) -> why a regex there only ever sees our own fixed text.
REGEX_ALLOWED = {}

# path -> why a locale-bound read there is right.
LOCALE_ALLOWED = {}

# The one place that turns reals into whole numbers, checking that they fit.
CAST_HOME = {"core/foundation/src/numbers.cpp", "core/foundation/include/palvo/numbers.h"}

REGEX_USE = re.compile(r"\bstd::w?regex\b|\bregex_(?:match|search|replace)\b|\bw?sregex_(?:token_)?iterator\b|"
                       r"#\s*include\s*<regex>")
LOCALE_READ = re.compile(r"(?<![\w:.>])(?:std::)?(?:strtod|strtof|strtold|stod|stof|stold|atof)\s*\(")
SSCANF = re.compile(r"\b(?:std::)?v?sscanf\s*\(([^;]*)")
PRINTF = re.compile(r"\b(?:std::)?v?(?:s|sn|f)?printf\s*\(([^;]*)")
REAL_CONVERSION = re.compile(r"%[-+ #0-9.*]*(?:l|L)?[fFeEgGaA]")
REAL_DECLARED = re.compile(r"\b(?:long\s+)?(?:double|float)\s+(?:&\s*)?(\w+)")
WHOLE_DECLARED = re.compile(r"\b(?:int|long|short|char|bool|size_t|u?int(?:8|16|32|64)_t|[iu]128|qsizetype|qint64|unsigned|"
                            r"auto|[A-Z])\s+(?:&\s*)?(\w+)")
# A stream on the left and blanks around ">>" tell it from a template's closing brackets.
STREAM_INTO = re.compile(r"[\w)\]]\s+>>\s*(\w+)")
INTEGER_TYPES = (r"(?:(?:unsigned\s+|signed\s+)?(?:long\s+long|long|int|short|char)|unsigned|u?int(?:8|16|32|64)_t|"
                 r"size_t|ssize_t|ptrdiff_t|qint64|quint64|qint32|quint32|qsizetype|qlonglong|qulonglong|uint|"
                 r"lxw_row_t|lxw_col_t|time_t)")
INTEGER_CAST = re.compile(r"\bstatic_cast<\s*(?:std::)?" + INTEGER_TYPES + r"\s*>\s*\(")
ROUNDING_CALL = re.compile(r"\b(?:std::)?(?:llround|lround|llrint|lrint|qRound64|qRound|qFloor|qCeil)\s*\(")
REAL_OPERAND = re.compile(r"\b(?:std::)?(?:round|floor|ceil|trunc|nearbyint|rint|fabs|pow|sqrt|log|log10|exp|ldexp|hypot|fmod|atan2)\s*\(|"
                          r"\bstatic_cast<\s*(?:double|float|long\s+double)\s*>|\.toDouble\s*\(|\bas_double\s*\(|"
                          r"(?<![\w.])\d+\.\d*(?:[eE][-+]?\d+)?(?![\w.])|(?<![\w.])\.\d+")


def balanced(code, start):
    """The text inside the parenthesis opened at code[start - 1], up to its close."""
    depth, i = 1, start
    while i < len(code) and depth:
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
        i += 1
    return code[start:i - 1]


def strip(code):
    """The code without comments and with string and character literals emptied (line breaks kept)."""
    out = []
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * code.count("\n", i, j))
            i = j
        elif code.startswith('R"', i) and (i == 0 or not (code[i - 1].isalnum() or code[i - 1] == "_")):
            k = code.find("(", i + 2)
            delim = code[i + 2:k]
            j = code.find(")" + delim + '"', k)
            j = n if j < 0 else j + len(delim) + 2
            out.append('""' + "\n" * code.count("\n", i, j))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and code[i - 1].isalnum())):
            j = i + 1
            while j < n and code[j] != c and code[j] != "\n":
                j += 2 if code[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def findings(path, code):
    """(line, kind, text) for each finding in one file's code."""
    found = []
    bare = strip(code)
    lines = bare.split("\n")
    raw_lines = code.split("\n")
    # A name declared both as a real and otherwise somewhere in the file is
    # not taken for a real (a loop's int k beside a double k).
    reals = set(REAL_DECLARED.findall(bare)) - set(WHOLE_DECLARED.findall(bare))
    for number, line in enumerate(lines, 1):
        raw = raw_lines[number - 1] if number - 1 < len(raw_lines) else ""
        if REGEX_USE.search(line if "#" not in raw else raw.split("//")[0]):
            found.append((number, "regex", raw.strip()))
        if LOCALE_READ.search(line):
            found.append((number, "locale", raw.strip()))
        if SSCANF.search(line):
            call = SSCANF.search(raw)
            if call and REAL_CONVERSION.search(call.group(1)):
                found.append((number, "locale", raw.strip()))
        if PRINTF.search(line):
            call = PRINTF.search(raw)
            if call and REAL_CONVERSION.search(call.group(1)):
                found.append((number, "locale", raw.strip()))
        for name in STREAM_INTO.findall(line):
            if name in reals:
                found.append((number, "locale", raw.strip()))
    if path not in CAST_HOME:
        line_of = lambda at: bare.count("\n", 0, at) + 1
        for m in ROUNDING_CALL.finditer(bare):
            found.append((line_of(m.start()), "cast", raw_lines[line_of(m.start()) - 1].strip()))
        for m in INTEGER_CAST.finditer(bare):
            operand = balanced(bare, m.end())
            # A declared real cast as it is ("static_cast<int>(x)", "(-x)"); a
            # name inside a longer expression may be another of the same name.
            real_name = re.sub(r"[\s()\-]", "", operand) in reals
            if REAL_OPERAND.search(operand) or real_name:
                found.append((line_of(m.start()), "cast", raw_lines[line_of(m.start()) - 1].strip()))
    return found


def scan(root):
    problems = []
    used_allowances = set()
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS)
            for name in sorted(files):
                if not name.endswith(SUFFIXES):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    code = f.read()
                for line, kind, text in findings(rel, code):
                    allowed = REGEX_ALLOWED if kind == "regex" else LOCALE_ALLOWED if kind == "locale" else {}
                    if rel in allowed:
                        used_allowances.add((kind, rel))
                        continue
                    what = {"regex": "std::regex over text that may come from outside: check it in one pass (palvo/text.h)",
                            "locale": "a number read or written with the C locale: use palvo::numbers::read_real, "
                                      "fixed_text or std::from_chars / std::to_chars",
                            "cast": "a real cast by hand to a whole number (undefined when it does not fit): use "
                                    "palvo::numbers::to_whole, to_piastres, to_units or whole_number"}[kind]
                    problems.append(f"{rel}:{line}: {what}\n    {text}")
    for kind, allowed in (("regex", REGEX_ALLOWED), ("locale", LOCALE_ALLOWED)):
        for rel in allowed:
            if (kind, rel) not in used_allowances:
                problems.append(f"{rel}: listed as allowed ({kind}) but has no such use any more: drop the entry")
    return problems


def self_test():
    cases = [
        ('static const std::regex e(R"(^[^@]+@.+$)");', {"regex"}),
        ("#include <regex>", {"regex"}),
        ("if (std::regex_match(t, m)) {}", {"regex"}),
        ("const double v = std::strtod(s.c_str(), &end);", {"locale"}),
        ("double x = stod(text);", {"locale"}),
        ("float f = atof(p);", {"locale"}),
        ('std::sscanf(s, "%lf", &v);', {"locale"}),
        ("double v; in >> v;", {"locale"}),
        ('std::sscanf(d.c_str(), "%d-%d-%d", &y, &m, &day);', set()),
        ('std::snprintf(buf, sizeof buf, "%.2f", x);', {"locale"}),
        ('std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);', set()),
        ("int n; in >> n;", set()),
        ("double d; std::map<std::string, std::pair<double, Json>> d2;", set()),
        ("// std::strtod stops at the point under a comma locale", set()),
        ('log("std::regex is not used here");', set()),
        ("const auto v = palvo::numbers::read_real(t);", set()),
        ("auto [p, ec] = std::from_chars(b, e, v);", set()),
        ("const double d = text.toDouble(&ok);", set()),
        ("x.my_stod(t);", set()),
        ("const auto p = static_cast<int64_t>(std::floor(v * 100 + 0.5));", {"cast"}),
        ("int n = static_cast<int>(std::round(x));", {"cast"}),
        ("auto v = std::llround(d);", {"cast"}),
        ("int r = qRound(w);", {"cast"}),
        ("double d = 2; auto n = static_cast<int64_t>(d);", {"cast"}),
        ("auto n = static_cast<int64_t>(j.as_double().value_or(0));", {"cast"}),
        ("auto n = static_cast<int>(1.5 * k);", {"cast"}),
        ("auto n = static_cast<int64_t>(items.size());", set()),
        ("auto n = static_cast<size_t>(i) + 1;", set()),
        ("auto d = static_cast<double>(n);", set()),
        ("const int64_t w = palvo::numbers::to_units(x).value_or(0);", set()),
    ]
    failed = 0
    for code, want in cases:
        got = {kind for _, kind, _ in findings("snippet.cpp", code)}
        if got != want:
            print(f"self-test: {code!r} gave {sorted(got)}, wanted {sorted(want)}")
            failed += 1
    return failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if self_test():
        return 1
    if args.self_test:
        return 0
    problems = scan(os.path.abspath(args.source))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} finding(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
