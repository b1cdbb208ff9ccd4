#!/usr/bin/env python3
"""Unpacks a WOFF 1.0 file into the plain TrueType/OpenType file it wraps.

The font packages on npm ship only WOFF and WOFF2; Qt loads plain sfnt files on
every platform, so the repository keeps those. Usage: woff_to_ttf.py IN.woff OUT.ttf
"""
import struct
import sys
import zlib


def unpack(data: bytes) -> bytes:
    (sig, flavor, _length, num_tables, _reserved, _total, _maj, _min,
     _mo, _ml, _mol, _po, _pl) = struct.unpack(">4sIIHHIHHIIIII", data[:44])
    if sig != b"wOFF":
        raise ValueError("not a WOFF 1.0 file")
    tables = []
    for i in range(num_tables):
        tag, off, comp_len, orig_len, checksum = struct.unpack(">4sIIII", data[44 + 20 * i:64 + 20 * i])
        raw = data[off:off + comp_len]
        body = zlib.decompress(raw) if comp_len < orig_len else raw
        if len(body) != orig_len:
            raise ValueError("table %r has the wrong length" % tag)
        tables.append((tag, checksum, body))
    tables.sort(key=lambda t: t[0])
    power = 1
    while power * 2 <= num_tables:
        power *= 2
    search_range = power * 16
    entry_selector = power.bit_length() - 1
    out = bytearray(struct.pack(">IHHHH", flavor, num_tables, search_range, entry_selector,
                                num_tables * 16 - search_range))
    offset = 12 + 16 * num_tables
    bodies = bytearray()
    for tag, checksum, body in tables:
        out += struct.pack(">4sIII", tag, checksum, offset + len(bodies), len(body))
        bodies += body
        bodies += b"\0" * ((4 - len(body) % 4) % 4)
    return bytes(out + bodies)


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        result = unpack(f.read())
    with open(sys.argv[2], "wb") as f:
        f.write(result)
