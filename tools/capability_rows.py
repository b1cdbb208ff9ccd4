"""What the generators that write the capability catalogue as C++ rows share:
the names of the tiers and data classes by number, and C++ string literals.

The generators beside the native table (tools/gen_capabilities.py), the demo
backend's copy and the access screens' catalogue all import it.
"""

TIERS = ["core", "configurable", "advanced", "legacy"]
SENSITIVITY = ["normal", "money", "pii", "admin"]


def cstr(s):
    """A C++ string literal of s (UTF-8, anything outside printable ASCII as
    octal escapes), or nullptr for None."""
    if s is None:
        return "nullptr"
    out = []
    for b in s.encode("utf-8"):
        if b in (0x22, 0x5C):
            out.append("\\" + chr(b))
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'
