#!/usr/bin/env python3
"""Generates both sides' glue of the App <-> corelink call surface.

Usage:
  gen_bridge.py native DESCRIPTION OUT_DIR   -> palvo/bridge/generated_*.h, generated_dispatch.cpp, generated_decode.cpp
  gen_bridge.py app DESCRIPTION OUT_DIR      -> palvo/app/bridge/generated_*.h, generated_calls.cpp
  gen_bridge.py hash DESCRIPTION             -> prints the content hash

The content hash is the first four bytes (little-endian, signed) of the SHA-256
of the description's meaningful lines (comments and blank lines dropped, runs of
white space folded), so both sides agree on it exactly when they were generated
from the same surface.
"""

import hashlib
import os
import re
import struct
import sys

PRIMS = {"bool", "u8", "u16", "i32", "u32", "i64", "f64", "text", "bytes", "unit"}
HANDLE_KINDS = {"bridge": "PalvoBridge", "cache": "OfflineCache"}


class Desc:
    def __init__(self):
        self.records = {}  # name -> [(field, type)]
        self.record_order = []
        self.enums = {}  # name -> [variant]
        self.fns = []  # dicts
        self.native_names = {}  # record/enum -> native C++ type defined elsewhere
        self.native_includes = []


def meaningful_lines(text):
    out = []
    for raw in text.splitlines():
        line = raw.split("#", 1)[0].strip()
        if line:
            out.append(re.sub(r"\s+", " ", line))
    return out


def content_hash(text):
    digest = hashlib.sha256("\n".join(meaningful_lines(text)).encode("utf-8")).digest()
    return struct.unpack("<i", digest[:4])[0]


def fail(msg):
    sys.stderr.write("gen_bridge: " + msg + "\n")
    sys.exit(1)


def parse(text):
    d = Desc()
    for line in meaningful_lines(text):
        if line.startswith("native_include "):
            d.native_includes.append(line.split(None, 1)[1].strip())
            continue
        if line.startswith("enum ") or line.startswith("record "):
            m = re.match(r"(enum|record) (\w+)(?: = (\S+))?:(.*)$", line)
            if not m:
                fail("cannot read: " + line)
            kw, name, native, rest = m.groups()
            if native:
                d.native_names[name] = native
            line = "%s %s:%s" % (kw, name, rest)
        if line.startswith("enum "):
            name, rest = line[5:].split(":", 1)
            d.enums[name.strip()] = rest.split()
        elif line.startswith("record "):
            name, rest = line[7:].split(":", 1)
            fields = []
            for part in rest.split(";"):
                part = part.strip()
                if not part:
                    continue
                fname, ftype = part.split(None, 1)
                fields.append((fname, ftype.strip()))
            d.records[name.strip()] = fields
            d.record_order.append(name.strip())
        elif line.startswith("fn "):
            m = re.match(r"fn (\d+) (sync|task|job|stream) (\S+) app=(\S+) \((.*)\) -> (\S+) ! (\S+)$", line)
            if not m:
                fail("cannot read: " + line)
            args = []
            if m.group(5).strip():
                for part in m.group(5).split(","):
                    aname, atype = part.strip().split(None, 1)
                    args.append((aname, atype.strip()))
            d.fns.append({
                "id": int(m.group(1)), "mode": m.group(2), "native": m.group(3),
                "app": None if m.group(4) == "-" else m.group(4), "args": args,
                "result": m.group(6), "error": m.group(7),
            })
        else:
            fail("unknown line: " + line)
    check(d)
    return d


def check(d):
    ids = [f["id"] for f in d.fns]
    if len(ids) != len(set(ids)):
        fail("duplicate function id")
    for f in d.fns:
        if not 1 <= f["id"] <= 79:
            fail("id out of range: %d" % f["id"])
        for _, t in f["args"]:
            check_type(d, t, f)
        check_type(d, f["result"], f)
        if f["error"] not in ("none", "PalvoError", "ApiFailure"):
            fail("unknown error type " + f["error"])
        handles = [t for _, t in f["args"] if t in HANDLE_KINDS]
        if len(handles) > 1:
            fail("more than one handle argument in id %d" % f["id"])
    for r in d.record_order:
        for _, t in d.records[r]:
            check_type(d, t, None)


def inner(t, wrapper):
    return t[len(wrapper) + 1:-1]


def check_type(d, t, f):
    if t in PRIMS or t in HANDLE_KINDS or t in d.records or t in d.enums:
        return
    for w in ("opt", "list"):
        if t.startswith(w + "<") and t.endswith(">"):
            return check_type(d, inner(t, w), f)
    if t in ("own<PalvoBridge>", "own<OfflineCache>", "sink<ApiStreamItem>"):
        return
    fail("unknown type %s%s" % (t, " in id %d" % f["id"] if f else ""))


PRIM_SIZES = {"bool": 1, "u8": 1, "u16": 2, "i32": 4, "u32": 4, "i64": 8, "f64": 8, "text": 4, "bytes": 4,
              "unit": 0}


def min_size(d, t):
    """The fewest bytes a value of type t can take on the wire."""
    if t in PRIM_SIZES:
        return PRIM_SIZES[t]
    if t.startswith("opt<"):
        return 1
    if t.startswith("list<"):
        return 4
    if t in d.enums:
        return 4
    if t in d.records:
        return max(1, sum(min_size(d, ft) for _, ft in d.records[t]))
    return 1


def camel(name):
    parts = name.split("_")
    return parts[0] + "".join(p[:1].upper() + p[1:] for p in parts[1:])


# ---------------------------------------------------------------- native side

NATIVE_PRIM = {"bool": "bool", "u8": "uint8_t", "u16": "uint16_t", "i32": "int32_t", "u32": "uint32_t",
               "i64": "int64_t", "f64": "double", "text": "std::string", "bytes": "std::vector<uint8_t>"}


def ntype(t):
    if t in NATIVE_PRIM:
        return NATIVE_PRIM[t]
    if t == "unit":
        return "void"
    if t.startswith("opt<"):
        return "std::optional<%s>" % ntype(inner(t, "opt"))
    if t.startswith("list<"):
        return "std::vector<%s>" % ntype(inner(t, "list"))
    if t.startswith("own<"):
        return "std::shared_ptr<%s>" % inner(t, "own")
    if t.startswith("sink<"):
        return "std::shared_ptr<StreamSink>"
    if t in HANDLE_KINDS:
        return "BorrowedHandle<%s>" % HANDLE_KINDS[t]
    return t


def op_name(f):
    return f["native"].replace("::", "_")


def op_return(f):
    r = f["result"]
    base = ntype(r)
    if f["error"] == "none":
        return base
    if f["error"] == "PalvoError":
        return "palvo::Result<%s>" % ("palvo::Unit" if r == "unit" else base)
    return "ApiResult<%s>" % ("palvo::Unit" if r == "unit" else base)


def op_params(f):
    ps = []
    for name, t in f["args"]:
        if t in HANDLE_KINDS:
            ps.append("%s& %s" % (HANDLE_KINDS[t], name))
        else:
            ps.append("%s %s" % (ntype(t), name))
    return ", ".join(ps)


def gen_native(d, h, out):
    base = os.path.join(out, "palvo", "bridge")
    os.makedirs(base, exist_ok=True)
    rec = []
    rec.append("// Generated by tools/bridge/gen_bridge.py from bridge_surface.def. Do not edit.\n#pragma once\n")
    rec.append("#include <cstdint>\n#include <optional>\n#include <string>\n#include <vector>\n")
    for inc in d.native_includes:
        rec.append("#include %s" % inc)
    rec.append("#include \"palvo/bridge/codec.h\"\n\nnamespace palvo::bridge {\n")
    rec.append("inline constexpr int32_t kContentHash = %d;\n" % h)
    for name, variants in d.enums.items():
        if name in d.native_names:
            rec.append("using %s = %s;" % (name, d.native_names[name]))
            for i, v in enumerate(variants):
                rec.append("static_assert(static_cast<int>(%s::%s) == %d);" % (name, v, i))
        else:
            rec.append("enum class %s : int32_t { %s };" % (name, ", ".join(
                "%s = %d" % (v, i) for i, v in enumerate(variants))))
        rec.append("inline void decode(BridgeReader& r, %s& v) {\n  int32_t tag = 0;\n  r.read(tag);\n"
                   "  if (tag < 0 || tag > %d) throw CodecError(\"enum tag out of range\");\n"
                   "  v = static_cast<%s>(tag);\n}" % (name, len(variants) - 1, name))
        rec.append("inline void encode(BridgeWriter& w, %s v) { w.write(static_cast<int32_t>(v)); }\n" % name)
    for name in d.record_order:
        fields = d.records[name]
        if name in d.native_names:
            rec.append("using %s = %s;" % (name, d.native_names[name]))
            continue
        rec.append("struct %s {" % name)
        for fname, ft in fields:
            init = ""
            if ft in ("bool",):
                init = " = false"
            elif ft in ("u8", "u16", "i32", "u32", "i64", "f64"):
                init = " = 0"
            elif ft in d.enums:
                init = "{}"
            rec.append("  %s %s%s;" % (ntype(ft), fname, init))
        rec.append("  friend bool operator==(const %s&, const %s&) = default;\n};" % (name, name))
    # codec functions after all structs so nested records resolve
    for name in d.record_order:
        rec.append("template <>\nstruct WireMin<%s> {\n  static constexpr size_t value = %d;\n};" % (
            name, min_size(d, name)))
    for name in d.record_order:
        fields = d.records[name]
        rec.append("void decode(BridgeReader& r, %s& v);\nvoid encode(BridgeWriter& w, const %s& v);" % (name, name))
    for name in d.record_order:
        fields = d.records[name]
        rec.append("inline void decode(BridgeReader& r, %s& v) {%s\n}" % (
            name, "".join("\n  r.%s(v.%s);" % ("read_bytes" if ft == "bytes" else "read", fn)
                          for fn, ft in fields)))
        rec.append("inline void encode(BridgeWriter& w, const %s& v) {%s\n}" % (
            name, "".join("\n  w.%s(v.%s);" % ("write_bytes" if ft == "bytes" else "write", fn)
                          for fn, ft in fields)))
    rec.append("}  // namespace palvo::bridge\n")
    write(os.path.join(base, "generated_records.h"), "\n".join(rec))

    ops = ["// Generated by tools/bridge/gen_bridge.py from bridge_surface.def. Do not edit.",
           "// The operations behind the function ids; each is written by hand in src/.",
           "#pragma once\n", "#include \"palvo/bridge/dispatch_support.h\"\n",
           "namespace palvo::bridge::ops {\n"]
    for f in sorted(d.fns, key=lambda x: x["id"]):
        ops.append("// id %d, %s" % (f["id"], f["mode"]))
        ops.append("%s %s(%s);" % (op_return(f), op_name(f), op_params(f)))
    ops.append("\n}  // namespace palvo::bridge::ops\n")
    write(os.path.join(base, "generated_ops.h"), "\n".join(ops))

    dis = ["// Generated by tools/bridge/gen_bridge.py from bridge_surface.def. Do not edit.",
           "#include \"palvo/bridge/generated_ops.h\"\n", "namespace palvo::bridge::generated {\n"]
    # mode table
    modes = {f["id"]: f["mode"] for f in d.fns}
    table = []
    for i in range(0, 80):
        m = modes.get(i)
        table.append({"sync": "Mode::Sync", "task": "Mode::Task", "job": "Mode::Job",
                      "stream": "Mode::Task"}.get(m, "Mode::None"))
    dis.append("const Mode kModes[80] = {%s};\n" % ", ".join(table))

    def decode_args(f, ind):
        lines = []
        for name, t in f["args"]:
            if t in HANDLE_KINDS:
                lines.append("%sauto %s = take_handle<%s>(r);" % (ind, name, HANDLE_KINDS[t]))
            elif t.startswith("sink<"):
                lines.append("%sauto %s = sink_from_text(r.get<std::string>());" % (ind, name))
            else:
                lines.append("%sauto %s = r.get<%s>();" % (ind, name, ntype(t)))
        lines.append("%sr.end();" % ind)
        return lines

    def call_expr(f):
        parts = []
        for name, t in f["args"]:
            if t in HANDLE_KINDS:
                parts.append("%s.object()" % name)
            else:
                parts.append("std::move(%s)" % name)
        return "ops::%s(%s)" % (op_name(f), ", ".join(parts))

    def handle_arg(f):
        for name, t in f["args"]:
            if t in HANDLE_KINDS:
                return name
        return None

    def reply_expr(f, call):
        r, e = f["result"], f["error"]
        if r.startswith("own<"):
            kind = inner(r, "own")
            return "reply_owned<%s>(%s)" % (kind, call)
        if e == "none":
            if r == "unit":
                return None
            return "reply_value(%s)" % call
        if e == "PalvoError":
            return "reply_palvo(%s)" % call
        return "reply_api(%s)" % call

    def body(f, ind):
        lines = []
        h = handle_arg(f)
        if h:
            lines.append("%sauto guard = %s.lock_shared();" % (ind, h))
        call = call_expr(f)
        rex = reply_expr(f, call)
        if rex is None:
            lines.append("%s%s;" % (ind, call))
            lines.append("%sreturn reply_unit();" % ind)
        else:
            lines.append("%sreturn %s;" % (ind, rex))
        return lines

    dis.append("Message dispatch_sync(int32_t id, BridgeReader& r) {\n  switch (id) {")
    for f in sorted(d.fns, key=lambda x: x["id"]):
        if f["mode"] != "sync":
            continue
        dis.append("    case %d: {  // %s" % (f["id"], f["native"]))
        dis += decode_args(f, "      ")
        dis += body(f, "      ")
        dis.append("    }")
    dis.append("    default:\n      throw BridgePanic(\"function id \" + std::to_string(id) + \" is not a synchronous id\");")
    dis.append("  }\n}\n")

    dis.append("void dispatch_async(int32_t id, int64_t port, BridgeReader& r) {\n  switch (id) {")
    for f in sorted(d.fns, key=lambda x: x["id"]):
        if f["mode"] == "sync":
            continue
        dis.append("    case %d: {  // %s" % (f["id"], f["native"]))
        dis += decode_args(f, "      ")
        caps = ", ".join("%s = std::move(%s)" % (n, n) for n, _ in f["args"])
        submit = "submit_job" if f["mode"] == "job" else "submit_task"
        dis.append("      %s(port, [%s]() mutable -> Message {" % (submit, caps))
        dis += body(f, "        ")
        dis.append("      });\n      return;\n    }")
    dis.append("    default:\n      throw BridgePanic(\"function id \" + std::to_string(id) + \" is not an asynchronous id\");")
    dis.append("  }\n}\n")
    dis.append("}  // namespace palvo::bridge::generated\n")
    write(os.path.join(base, "generated_dispatch.cpp"), "\n".join(dis))

    # The dispatchers' argument reading alone, for the fuzz target of the
    # decoding: built into that target only, never into corelink.
    dec = ["// Generated by tools/bridge/gen_bridge.py from bridge_surface.def. Do not edit.",
           "// Reads a call's arguments as its dispatcher does and runs nothing.",
           "#include \"palvo/bridge/generated_ops.h\"\n", "namespace palvo::bridge::generated {\n",
           "void decode_arguments(int32_t id, BridgeReader& r);\n",
           "void decode_arguments(int32_t id, BridgeReader& r) {\n  switch (id) {"]
    for f in sorted(d.fns, key=lambda x: x["id"]):
        dec.append("    case %d: {  // %s" % (f["id"], f["native"]))
        dec += decode_args(f, "      ")
        dec += ["      (void)%s;" % n for n, _ in f["args"]]
        dec.append("      return;\n    }")
    dec.append("    default:\n      throw BridgePanic(\"function id \" + std::to_string(id) + \" is not an id\");")
    dec.append("  }\n}\n")
    dec.append("}  // namespace palvo::bridge::generated\n")
    write(os.path.join(base, "generated_decode.cpp"), "\n".join(dec))


# ---------------------------------------------------------------- application side
#
# The application's records use standard types (texts and bytes as
# std::string, lists as std::vector, options as std::optional, field names as in
# the description), so that the bindings implement the services' ports with the
# very records the wire carries. Texts and bytes share one C++ type; the codec
# below is generated per field from the description's types, so a text is
# checked as UTF-8 and a byte string is not.

APP_PRIM = {"bool": "bool", "u8": "std::uint8_t", "u16": "std::uint16_t", "i32": "std::int32_t",
            "u32": "std::uint32_t", "i64": "std::int64_t", "f64": "double", "text": "std::string",
            "bytes": "std::string"}
BY_VALUE = {"bool", "u8", "u16", "i32", "u32", "i64", "f64"}


def snake(name):
    return re.sub(r"(?<=[a-z0-9])([A-Z])", r"_\1", name).lower()


def atype(d, t):
    if t in APP_PRIM:
        return APP_PRIM[t]
    if t == "unit":
        return "Done"
    if t.startswith("opt<"):
        return "std::optional<%s>" % atype(d, inner(t, "opt"))
    if t.startswith("list<"):
        return "std::vector<%s>" % atype(d, inner(t, "list"))
    if t == "own<PalvoBridge>":
        return "PalvoBridgeImpl"
    if t == "own<OfflineCache>":
        return "OfflineCacheImpl"
    if t in d.records or t in d.enums:
        return "port::" + t
    return t


def rtype(d, t):
    """A record field's type, inside namespace port."""
    return atype(d, t).replace("port::", "")


def aparam(d, t, name):
    if t in BY_VALUE:
        return "%s %s" % (atype(d, t), name)
    return "const %s& %s" % (atype(d, t), name)


class Names:
    def __init__(self):
        self.n = 0

    def fresh(self, base):
        self.n += 1
        return "%s%d" % (base, self.n)


def enc_lines(d, t, expr, ind, names):
    if t in BY_VALUE:
        return ["%sw.write(%s);" % (ind, expr)]
    if t == "text":
        return ["%sw.write_text(%s);" % (ind, expr)]
    if t == "bytes":
        return ["%sw.write_bytes(%s);" % (ind, expr)]
    if t.startswith("opt<"):
        out = ["%sw.put_byte(%s ? 1 : 0);" % (ind, expr), "%sif (%s) {" % (ind, expr)]
        out += enc_lines(d, inner(t, "opt"), "(*%s)" % expr, ind + "  ", names)
        return out + ["%s}" % ind]
    if t.startswith("list<"):
        item = names.fresh("item")
        out = ["%sw.write_count(%s.size());" % (ind, expr), "%sfor (const auto& %s : %s) {" % (ind, item, expr)]
        out += enc_lines(d, inner(t, "list"), item, ind + "  ", names)
        return out + ["%s}" % ind]
    if t in d.records or t in d.enums:
        return ["%sencode(w, %s);" % (ind, expr)]
    fail("no application encoding for " + t)


def dec_lines(d, t, target, ind, names):
    if t in BY_VALUE:
        return ["%sr.read(%s);" % (ind, target)]
    if t == "text":
        return ["%sr.read_text(%s);" % (ind, target)]
    if t == "bytes":
        return ["%sr.read_bytes(%s);" % (ind, target)]
    if t.startswith("opt<"):
        out = ["%sif (r.read_flag()) {" % ind, "%s  %s.emplace();" % (ind, target)]
        out += dec_lines(d, inner(t, "opt"), "(*%s)" % target, ind + "  ", names)
        return out + ["%s} else {" % ind, "%s  %s.reset();" % (ind, target), "%s}" % ind]
    if t.startswith("list<"):
        n = names.fresh("n")
        i = names.fresh("i")
        out = ["%sconst std::int32_t %s = r.read_count();" % (ind, n), "%s%s.clear();" % (ind, target),
               "%s%s.reserve(static_cast<std::size_t>(%s));" % (ind, target, n),
               "%sfor (std::int32_t %s = 0; %s < %s; ++%s) {" % (ind, i, i, n, i),
               "%s  %s.emplace_back();" % (ind, target)]
        out += dec_lines(d, inner(t, "list"), "%s.back()" % target, ind + "  ", names)
        return out + ["%s}" % ind]
    if t in d.records or t in d.enums or t.startswith("own<"):
        return ["%sdecode(r, %s);" % (ind, target)]
    if t == "unit":
        return []
    fail("no application decoding for " + t)


def error_records(d):
    return {f["error"] for f in d.fns if f["error"] not in ("none", "PalvoError")}


def gen_app(d, h, out):
    base = os.path.join(out, "palvo", "app", "bridge")
    os.makedirs(base, exist_ok=True)
    errors = error_records(d)
    rec = ["// Generated by tools/bridge/gen_bridge.py from bridge_surface.def. Do not edit.",
           "// One struct per bridged record, fields in wire order and named as on the wire;",
           "// the services' ports take and give these very records.",
           "#pragma once\n", "#include <cstdint>\n#include <exception>\n#include <optional>\n#include <string>\n"
           "#include <vector>\n", "namespace palvo::app::port {\n",
           "inline constexpr std::int32_t kBridgeContentHash = %d;\n" % h]
    for name, variants in d.enums.items():
        rec.append("enum class %s : std::int32_t { %s };\n" % (name, ", ".join(
            "%s = %d" % (v, i) for i, v in enumerate(variants))))
    for name in d.record_order:
        fields = d.records[name]
        if name in errors:
            # A record that is also a call's error: thrown as it is.
            rec.append("struct %s : std::exception {" % name)
        else:
            rec.append("struct %s {" % name)
        for fname, ft in fields:
            init = ""
            if ft == "bool":
                init = " = false"
            elif ft in ("u8", "u16", "i32", "u32", "i64", "f64"):
                init = " = 0"
            elif ft in d.enums:
                init = "{}"
            rec.append("  %s %s%s;" % (rtype(d, ft), fname, init))
        if name in errors:
            rec.append("\n  %s() = default;" % name)
            rec.append("  %s(%s)\n      : %s {}" % (
                name, ", ".join("%s %s" % (rtype(d, ft), fn) for fn, ft in fields),
                ", ".join("%s(std::move(%s))" % (fn, fn) if ft not in BY_VALUE and ft not in d.enums
                          else "%s(%s)" % (fn, fn) for fn, ft in fields)))
            msg = [fn for fn, ft in fields if fn == "message" and ft == "text"]
            rec.append("  const char* what() const noexcept override { return %s; }" % (
                "message.c_str()" if msg else '"%s"' % name))
            rec.append("  friend bool operator==(const %s& a, const %s& b) {\n    return %s;\n  }\n};\n" % (
                name, name, " && ".join("a.%s == b.%s" % (fn, fn) for fn, _ in fields)))
        else:
            rec.append("  friend bool operator==(const %s&, const %s&) = default;\n};\n" % (name, name))
    rec.append("}  // namespace palvo::app::port\n")
    text = "\n".join(rec)
    if "std::move" in text:
        text = text.replace("#include <string>\n", "#include <string>\n#include <utility>\n", 1)
    write(os.path.join(base, "generated_records.h"), text)

    codec = ["// Generated by tools/bridge/gen_bridge.py from bridge_surface.def. Do not edit.",
             "#pragma once\n", "#include \"palvo/app/bridge/wire.h\"\n",
             "namespace palvo::app::wire {\n"]
    for name, variants in d.enums.items():
        codec.append("inline void decode(Reader& r, port::%s& v) {\n  std::int32_t tag = 0;\n  r.read(tag);\n"
                     "  if (tag < 0 || tag > %d) throw BridgeDecodeError(\"%s index out of range: \" + std::to_string(tag));\n"
                     "  v = static_cast<port::%s>(tag);\n}" % (name, len(variants) - 1, name, name))
        codec.append("inline void encode(Writer& w, port::%s v) { w.write(static_cast<std::int32_t>(v)); }\n" % name)
    for name in d.record_order:
        codec.append("void decode(Reader& r, port::%s& v);\nvoid encode(Writer& w, const port::%s& v);" % (name, name))
    for name in d.record_order:
        fields = d.records[name]
        names = Names()
        body = []
        for fn, ft in fields:
            body += dec_lines(d, ft, "v." + fn, "  ", names)
        codec.append("inline void decode(Reader& r, port::%s& v) {\n%s\n}" % (name, "\n".join(body)))
        names = Names()
        body = []
        for fn, ft in fields:
            body += enc_lines(d, ft, "v." + fn, "  ", names)
        codec.append("inline void encode(Writer& w, const port::%s& v) {\n%s\n}" % (name, "\n".join(body)))
    codec.append("}  // namespace palvo::app::wire\n")
    write(os.path.join(base, "generated_codec.h"), "\n".join(codec))

    # Free functions (rules, workbooks, the handles' static calls) are declared
    # here; the handles' methods are declared in bridge.h as the ports' overrides.
    decl = ["// Generated by tools/bridge/gen_bridge.py from bridge_surface.def. Do not edit.",
            "// The calls of corelink that belong to no handle: the business rules (one",
            "// synchronous call each that never fails across the bridge: an absent value,",
            "// 0 or a JSON error text instead), the workbook jobs and the static calls.",
            "#pragma once\n", "#include \"palvo/app/bridge/generated_records.h\"",
            "#include \"palvo/app/state/future.h\"\n", "namespace palvo::app {\n",
            "class PalvoBridgeImpl;\nclass OfflineCacheImpl;\n"]
    rules_decl = ["namespace rules {"]
    calls = ["// Generated by tools/bridge/gen_bridge.py from bridge_surface.def. Do not edit.",
             "#include \"palvo/app/bridge/bridge.h\"\n#include \"palvo/app/bridge/rules.h\"",
             "#include \"palvo/app/bridge/generated_codec.h\"\n#include \"bridge_frame.h\"\n",
             "namespace palvo::app {\n", "using namespace palvo::app::wire;\n"]
    err_kind = {"none": "ErrorDecoder::None", "PalvoError": "ErrorDecoder::Palvo", "ApiFailure": "ErrorDecoder::Api"}
    for f in sorted(d.fns, key=lambda x: x["id"]):
        if not f["app"]:
            continue
        app_name = snake(f["app"])
        args = f["args"]
        handle = None
        if args and args[0][1] in HANDLE_KINDS:
            handle = args[0]
            args = args[1:]
        native = f["native"]
        names = Names()
        if f["mode"] == "stream":
            params = ", ".join(aparam(d, t, n) for n, t in args if not t.startswith("sink<"))
            calls.append("Stream<port::ApiStreamItem> PalvoBridgeImpl::%s(%s) {  // id %d" % (
                app_name, params, f["id"]))
            calls.append("  auto& impl = detail::bridge_impl();\n  Writer w = impl.new_writer();")
            calls.append("  encode_borrowed(w, *this);")
            calls.append("  auto stream = impl.open_stream();")
            for n, t in args:
                if t.startswith("sink<"):
                    calls.append("  w.write_text(std::to_string(stream.port));")
                else:
                    calls += enc_lines(d, t, n, "  ", names)
            calls.append("  impl.dispatch_stream(%d, w, stream);\n  return stream.events;\n}\n" % f["id"])
            continue
        res = atype(d, f["result"])
        params = ", ".join(aparam(d, t, n) for n, t in args)
        is_async = f["mode"] in ("task", "job")
        ret = "Future<%s>" % res if is_async else ("void" if res == "Done" else res)
        if handle:
            cls = "PalvoBridgeImpl" if handle[1] == "bridge" else "OfflineCacheImpl"
            sig = "%s %s::%s(%s)" % (ret, cls, app_name, params)
        elif native.startswith("rules::"):
            sig = "%s rules::%s(%s)" % (ret, app_name, params)
            rules_decl.append("%s %s(%s);  // id %d" % (ret, app_name, params, f["id"]))
        else:
            fname = app_name
            if "::" in native:
                fname = snake(native.split("::")[0]) + "_" + app_name
            sig = "%s %s(%s)" % (ret, fname, params)
            decl.append("%s %s(%s);  // id %d" % (ret, fname, params, f["id"]))
        calls.append("%s {  // id %d" % (sig, f["id"]))
        calls.append("  auto& impl = detail::bridge_impl();\n  Writer w = impl.new_writer();")
        if handle:
            calls.append("  encode_borrowed(w, *this);")
        for n, t in args:
            calls += enc_lines(d, t, n, "  ", names)
        dec = dec_lines(d, f["result"], "v", "    ", Names())
        decoder = "[](Reader%s, %s&%s) {%s}" % ("& r" if dec else "&", res, " v" if dec else "",
                                                   ("\n" + "\n".join(dec) + "\n  ") if dec else "")
        fn = "call_async" if is_async else "call_sync"
        lead = "return " if (is_async or res != "Done") else ""
        calls.append("  %simpl.%s<%s>(%d, w, %s, %s);\n}\n" % (lead, fn, res, f["id"], err_kind[f["error"]],
                                                               decoder))
    decl += rules_decl
    decl.append("}  // namespace rules\n\n}  // namespace palvo::app\n")
    calls.append("}  // namespace palvo::app\n")
    write(os.path.join(base, "generated_calls.h"), "\n".join(decl))
    write(os.path.join(base, "generated_calls.cpp"), "\n".join(calls))


def write(path, text):
    # Leave an unchanged file alone so that builds stay incremental.
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    with open(sys.argv[2], encoding="utf-8") as f:
        text = f.read()
    d = parse(text)
    h = content_hash(text)
    if sys.argv[1] == "hash":
        print(h)
    elif sys.argv[1] == "native":
        gen_native(d, h, sys.argv[3])
    elif sys.argv[1] == "app":
        gen_app(d, h, sys.argv[3])
    else:
        fail("unknown mode " + sys.argv[1])


if __name__ == "__main__":
    main()
