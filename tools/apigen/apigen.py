#!/usr/bin/env python3
"""Generates the C++ API clients and records from the service-area schemas.

One schema (YAML) per service area describes its open enumerations, records,
unions, upload records and operations; see app/dashboard_api/schema/README.md
for the format. An area may be split over part files, which its schema lists
and which join its client. Each area becomes one header and one translation unit:

    <out>/include/palvo/api/<area>_api.h
    <out>/src/<area>_api.cpp

and the facade over all the areas given becomes palvo/api/dashboard_api.h and
src/dashboard_api.cpp. With --samples, test-only code is written that builds
a full and a minimal sample of every record: src/samples/<area>_samples.cpp
per area, and src/api_samples.cpp with all() over them. With --demo, each area
also gets typed demo routes (palvo/api/<area>_demo.h, src/demo/<area>_demo.cpp)
for the demo backend.

A schema fault stops the run with "file:line: message" and exit status 1;
nothing is written then. Files whose text would not change are left alone, so
a schema edit recompiles only what it touches.
"""

import argparse
import os
import re
import sys

import yaml


class SchemaError(Exception):
    pass


# ---- Loading with line numbers and duplicate detection ------------------------------------------

class LineDict(dict):
    """A mapping that remembers the line of each key (1-based)."""

    def __init__(self):
        super().__init__()
        self.lines = {}
        self.line = 0


def make_loader(path):
    class Loader(yaml.SafeLoader):
        pass

    def construct_mapping(loader, node, deep=False):
        loader.flatten_mapping(node)
        out = LineDict()
        out.line = node.start_mark.line + 1
        for key_node, value_node in node.value:
            key = loader.construct_object(key_node, deep=True)
            if not isinstance(key, str):
                key = str(key)
            line = key_node.start_mark.line + 1
            if key in out:
                raise SchemaError(f"{path}:{line}: duplicate key '{key}' (first at line {out.lines[key]})")
            out[key] = loader.construct_object(value_node, deep=True)
            out.lines[key] = line
        return out

    Loader.add_constructor(yaml.resolver.BaseResolver.DEFAULT_MAPPING_TAG, construct_mapping)
    # Keep every scalar a text unless it is clearly a number or boolean in a
    # place that wants one; on/off/yes/no stay texts (enumeration wire strings).
    Loader.yaml_implicit_resolvers = {
        k: [(tag, rx) for tag, rx in v if tag not in ("tag:yaml.org,2002:bool", "tag:yaml.org,2002:timestamp")]
        for k, v in yaml.SafeLoader.yaml_implicit_resolvers.items()
    }
    # Only true and false are booleans (YAML 1.2), for fixed bodies.
    Loader.add_implicit_resolver("tag:yaml.org,2002:bool", re.compile(r"^(?:true|false)$"), list("tf"))
    return Loader


def load_schema(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        data = yaml.load(text, Loader=make_loader(path))  # noqa: S506 - our own safe loader
    except yaml.YAMLError as e:
        mark = getattr(e, "problem_mark", None)
        line = mark.line + 1 if mark else 1
        raise SchemaError(f"{path}:{line}: not valid YAML: {getattr(e, 'problem', e)}") from None
    if not isinstance(data, LineDict):
        raise SchemaError(f"{path}:1: a schema is a mapping")
    return data


# ---- The model ----------------------------------------------------------------------------------

CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend goto if
inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq""".split())
# Qt's keyword macros: a member named so would not compile in a translation unit that includes Qt.
QT_MACROS = {"signals", "slots", "emit", "foreach", "forever"}
RESERVED_MEMBERS = {"explicit_nulls", "from_json", "to_json", "write_json", "to_string", "values", "wire",
                    "is_known", "value", "is_unknown", "file", "to_files"}
SCALARS = {"text", "bool", "int", "real", "datetime", "object", "any"}
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
KEY = re.compile(r"^[A-Za-z0-9_.\-]+$")
TYPE_NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")
METHODS = {"GET", "POST", "PUT", "PATCH", "DELETE"}


def cpp_ident(name):
    ident = re.sub(r"[^A-Za-z0-9_]", "_", name)
    if not ident or ident[0].isdigit():
        ident = "k" + ident
    if ident in CPP_KEYWORDS or ident in RESERVED_MEMBERS or ident in QT_MACROS:
        ident += "_"
    return ident


def snake(name):
    return re.sub(r"(?<=[a-z0-9])([A-Z])", r"_\1", name).lower()


def c_str(text):
    out = '"'
    for ch in text:
        if ch in '"\\':
            out += "\\" + ch
        elif ord(ch) < 0x20:
            out += "\\x%02x" % ord(ch)
        else:
            out += ch
    return out + '"'


class Type:
    """text, bool, int, real, datetime, object, any, a named type, [T] or {T}."""

    def __init__(self, kind, name=None, item=None):
        self.kind = kind  # scalar name, "named", "list", "map"
        self.name = name
        self.item = item

    def __str__(self):
        if self.kind == "list":
            return f"[{self.item}]"
        if self.kind == "map":
            return "{" + str(self.item) + "}"
        return self.name if self.kind == "named" else self.kind


def parse_type(text, where):
    text = text.strip()
    if text.endswith("[]"):
        return Type("list", item=parse_type(text[:-2], where))
    if text.endswith("{}"):
        return Type("map", item=parse_type(text[:-2], where))
    if text.startswith("[") and text.endswith("]"):
        return Type("list", item=parse_type(text[1:-1], where))
    if text.startswith("{") and text.endswith("}"):
        return Type("map", item=parse_type(text[1:-1], where))
    if text in SCALARS:
        return Type(text)
    if TYPE_NAME.match(text):
        return Type("named", name=text)
    raise SchemaError(f"{where}: unknown type '{text}'")


class Field:
    def __init__(self, key, type_, optional, always, secret, line, last=False):
        self.key = key
        self.last = last  # written after the record's other own keys
        self.type = type_
        self.optional = optional
        self.always = always
        self.secret = secret
        self.line = line
        self.member = cpp_ident(key)


def parse_field(key, spec, where):
    if isinstance(spec, list):  # a bare YAML flow list: [Record]
        if len(spec) != 1 or not isinstance(spec[0], str):
            raise SchemaError(f"{where}: a list type is written [Type]")
        spec = f"[{spec[0]}]"
    if isinstance(spec, dict):
        if len(spec) != 1 or next(iter(spec.values())) is not None:
            raise SchemaError(f"{where}: a map type is written {{Type}}")
        spec = "{" + next(iter(spec)) + "}"
    if not isinstance(spec, str):
        raise SchemaError(f"{where}: field '{key}' needs a type")
    if not KEY.match(key):
        raise SchemaError(f"{where}: '{key}' is not a JSON key this generator accepts")
    words = spec.split()
    if not words:
        raise SchemaError(f"{where}: field '{key}' needs a type")
    type_text = words[0]
    optional = type_text.endswith("?")
    if optional:
        type_text = type_text[:-1]
    flags = words[1:]
    for flag in flags:
        if flag not in ("secret", "always", "last"):
            raise SchemaError(f"{where}: unknown flag '{flag}' on field '{key}'")
    type_ = parse_type(type_text, where)
    if "always" in flags and not optional:
        raise SchemaError(f"{where}: 'always' applies to optional fields only")
    if type_.kind == "any" and optional:
        raise SchemaError(f"{where}: an 'any' field is never optional: absent reads as null")
    return Field(key, type_, optional, "always" in flags, "secret" in flags, int(where.rsplit(":", 1)[1]),
                 last="last" in flags)


class Record:
    def __init__(self, name, area, line):
        self.name = name
        self.area = area
        self.line = line
        self.fields = []
        self.includes = None
        self.page_of = None
        self.own = []

    @property
    def has_optional(self):
        return any(f.optional for f in self.fields)


class Enum:
    def __init__(self, name, area, values, line):
        self.name = name
        self.area = area
        self.values = values
        self.line = line


class Union:
    def __init__(self, name, area, line):
        self.name = name
        self.area = area
        self.line = line
        self.discriminator = None
        self.variants = []  # (record name, keys) or (record name, tag)


class Upload:
    def __init__(self, name, area, field_name, line):
        self.name = name
        self.area = area
        self.field_name = field_name
        self.line = line


class Param:
    def __init__(self, name, type_, optional=False, fixed=None):
        self.name = name
        self.type = type_
        self.optional = optional
        self.fixed = fixed
        self.arg = cpp_ident(name)


class Operation:
    def __init__(self, name, line):
        self.name = name
        self.method_name = cpp_ident(snake(name))
        self.line = line
        self.verb = None
        self.path = None
        self.path_params = []
        self.query = []
        self.body = None  # ("record", name) ("list", name) ("fixed", json text) ("upload", name)
        self.result = None  # None, ("record", T) ("list", T) ("text_list",) ("text",) ("stream",)
        self.op_id = None
        self.args = []


class Area:
    def __init__(self, path, data):
        self.path = path
        self.data = data
        self.name = None
        self.client = None
        self.field = None
        self.imports = []
        self.enums = []
        self.records = []
        self.unions = []
        self.uploads = []
        self.operations = []
        self.parent = None  # for a part: the area whose client and header it joins
        self.parts = []

    @property
    def home(self):
        return self.parent or self

    @property
    def family(self):
        """The area and its parts, in the order the area lists them."""
        return [self] + self.parts


def at(area, line):
    return f"{area.path}:{line}"


def parse_area(path, data, parent=None):
    """An area's schema; with `parent`, one of the parts that add to that area."""
    area = Area(path, data)
    sections = {"imports", "enums", "records", "unions", "uploads", "operations"}
    known_top = sections if parent else sections | {"area", "client", "field", "parts"}
    for key in data:
        if key not in known_top:
            hint = " (a part takes its area, client and field from the schema that lists it)" \
                if parent and key in ("area", "client", "field", "parts") else ""
            raise SchemaError(f"{at(area, data.lines[key])}: unknown section '{key}'{hint}")
    if parent:
        area.parent = parent
        area.name, area.client, area.field = parent.name, parent.client, parent.field
    else:
        for key in ("area", "client", "field"):
            if key not in data or not isinstance(data[key], str):
                raise SchemaError(f"{path}:1: the schema needs '{key}'")
        area.name = data["area"]
        area.client = data["client"]
        area.field = data["field"]
        if not IDENT.match(area.name) or not TYPE_NAME.match(area.client) or not IDENT.match(area.field):
            raise SchemaError(f"{at(area, data.lines['area'])}: area, client and field must be identifiers")
    area.imports = data.get("imports") or []
    if not isinstance(area.imports, list) or not all(isinstance(i, str) for i in area.imports):
        raise SchemaError(f"{at(area, data.lines['imports'])}: imports is a list of area names")

    for name, values in (data.get("enums") or LineDict()).items():
        line = data["enums"].lines[name]
        if not TYPE_NAME.match(name):
            raise SchemaError(f"{at(area, line)}: '{name}' is not a type name")
        if not isinstance(values, list) or not all(isinstance(v, (str, int, float, bool)) for v in values):
            raise SchemaError(f"{at(area, line)}: enumeration '{name}' lists its wire strings")
        values = [("true" if v else "false") if isinstance(v, bool) else str(v) for v in values]
        if len(set(values)) != len(values):
            raise SchemaError(f"{at(area, line)}: enumeration '{name}' repeats a wire string")
        idents = [cpp_ident(v) for v in values]
        if len(set(idents)) != len(idents):
            raise SchemaError(f"{at(area, line)}: enumeration '{name}' has wire strings that map to one constant")
        area.enums.append(Enum(name, area, values, line))

    records = data.get("records") or LineDict()
    for name, spec in records.items():
        line = records.lines[name]
        if not TYPE_NAME.match(name):
            raise SchemaError(f"{at(area, line)}: '{name}' is not a type name")
        if spec is None:
            spec = LineDict()
        if not isinstance(spec, LineDict):
            raise SchemaError(f"{at(area, line)}: record '{name}' is a mapping of keys to types")
        rec = Record(name, area, line)
        for key, fspec in spec.items():
            fline = spec.lines[key]
            if key == "+includes":
                rec.includes = (fspec, fline)
                continue
            if key == "+page_of":
                rec.page_of = (fspec, fline)
                continue
            if key.startswith("+"):
                raise SchemaError(f"{at(area, fline)}: unknown record option '{key}'")
            rec.own.append(parse_field(key, fspec, at(area, fline)))
        area.records.append(rec)

    unions = data.get("unions") or LineDict()
    for name, spec in unions.items():
        line = unions.lines[name]
        u = Union(name, area, line)
        if not TYPE_NAME.match(name) or not isinstance(spec, LineDict):
            raise SchemaError(f"{at(area, line)}: union '{name}' needs 'by_keys' or 'discriminator' and 'variants'")
        if "by_keys" in spec:
            for entry in spec["by_keys"] or []:
                if (not isinstance(entry, list) or len(entry) != 2 or not isinstance(entry[0], str)
                        or not isinstance(entry[1], list) or not entry[1]):
                    raise SchemaError(f"{at(area, spec.lines['by_keys'])}: a by_keys entry is [Record, [keys...]]")
                u.variants.append((entry[0], [str(k) for k in entry[1]]))
        elif "discriminator" in spec and isinstance(spec.get("variants"), LineDict):
            u.discriminator = str(spec["discriminator"])
            for tag, rec_name in spec["variants"].items():
                u.variants.append((str(rec_name), tag))
        else:
            raise SchemaError(f"{at(area, line)}: union '{name}' needs 'by_keys' or 'discriminator' and 'variants'")
        if not u.variants:
            raise SchemaError(f"{at(area, line)}: union '{name}' has no variants")
        area.unions.append(u)

    uploads = data.get("uploads") or LineDict()
    for name, field_name in uploads.items():
        line = uploads.lines[name]
        if not TYPE_NAME.match(name) or not isinstance(field_name, str) or not field_name:
            raise SchemaError(f"{at(area, line)}: an upload record names its file field: Name: field")
        area.uploads.append(Upload(name, area, field_name, line))

    ops = data.get("operations") or LineDict()
    for name, spec in ops.items():
        area.operations.append(parse_operation(area, name, spec, ops.lines[name]))

    if "parts" in data:
        where = at(area, data.lines["parts"])
        parts = data["parts"]
        if not isinstance(parts, list) or not all(isinstance(p, str) and p for p in parts):
            raise SchemaError(f"{where}: parts is a list of schema files, relative to this one")
        seen = set()
        for rel in parts:
            part_path = os.path.normpath(os.path.join(os.path.dirname(path), rel))
            if part_path in seen or part_path == os.path.normpath(path):
                raise SchemaError(f"{where}: part '{rel}' is listed twice")
            seen.add(part_path)
            if not os.path.isfile(part_path):
                raise SchemaError(f"{where}: part '{rel}' is not a file")
            area.parts.append(parse_area(part_path, load_schema(part_path), parent=area))
    return area


def parse_param_spec(text, where):
    # name[?][:type][=fixed]
    m = re.match(r"^([A-Za-z0-9_.\-\[\]]+)(\?)?(?::([A-Za-z\[\]{}]+))?(?:=(.*))?$", text.strip())
    if not m:
        raise SchemaError(f"{where}: bad query parameter '{text}' (name[?][:type][=fixed])")
    name, opt, type_text, fixed = m.groups()
    if fixed is not None and opt:
        raise SchemaError(f"{where}: a fixed query value is never optional ('{text}')")
    type_ = parse_type(type_text or "text", where)
    if type_.kind in ("list", "map", "object", "any"):
        raise SchemaError(f"{where}: query parameter '{name}' must be a scalar or an enumeration")
    return Param(name, type_, bool(opt), fixed)


def parse_operation(area, name, spec, line):
    where = at(area, line)
    if not IDENT.match(name):
        raise SchemaError(f"{where}: '{name}' is not an operation name")
    op = Operation(name, line)
    if isinstance(spec, str):
        spec = {"http": spec}
    if not isinstance(spec, dict):
        raise SchemaError(f"{where}: operation '{name}' is 'VERB /path [-> Result]' or a mapping")
    for key in spec:
        if key not in ("http", "id", "query", "params", "body", "upload", "fixed_body", "result", "args"):
            raise SchemaError(f"{where}: unknown operation key '{key}'")
    http = spec.get("http")
    if not isinstance(http, str):
        raise SchemaError(f"{where}: operation '{name}' needs 'http: VERB /path'")
    result_text = spec.get("result")
    if "->" in http:
        http, result_text = [s.strip() for s in http.split("->", 1)]
    parts = http.split()
    if len(parts) != 2 or parts[0] not in METHODS or not parts[1].startswith("/"):
        raise SchemaError(f"{where}: '{http}' is not 'VERB /path' (GET, POST, PUT, PATCH or DELETE)")
    op.verb, op.path = parts
    params = spec.get("params") or {}
    if not isinstance(params, dict):
        raise SchemaError(f"{where}: params maps path parameters to their types")
    for pname in re.findall(r"\{([^}]*)\}", op.path):
        if not IDENT.match(pname):
            raise SchemaError(f"{where}: bad path parameter '{{{pname}}}'")
        if any(p.name == pname for p in op.path_params):
            raise SchemaError(f"{where}: path parameter '{pname}' appears twice")
        op.path_params.append(Param(pname, parse_type(str(params.get(pname, "text")), where)))
    for pname in params:
        if pname not in [p.name for p in op.path_params]:
            raise SchemaError(f"{where}: 'params' names '{pname}', which is not in the path")
    query = spec.get("query") or []
    if not isinstance(query, list):
        raise SchemaError(f"{where}: query is a list of parameters")
    for q in query:
        p = parse_param_spec(str(q), where)
        if any(x.name == p.name for x in op.query):
            raise SchemaError(f"{where}: query parameter '{p.name}' appears twice")
        op.query.append(p)
    bodies = [k for k in ("body", "upload", "fixed_body") if k in spec]
    if len(bodies) > 1:
        raise SchemaError(f"{where}: an operation has one of body, upload and fixed_body")
    if "body" in spec:
        b = spec["body"]
        if isinstance(b, list) and len(b) == 1:
            op.body = ("list", str(b[0]))
        elif isinstance(b, str) and b.startswith("[") and b.endswith("]"):
            op.body = ("list", b[1:-1].strip())
        elif isinstance(b, str):
            op.body = ("record", b)
        else:
            raise SchemaError(f"{where}: body is a record name or [Record]")
    if "upload" in spec:
        op.body = ("upload", str(spec["upload"]))
    if "fixed_body" in spec:
        import json
        op.body = ("fixed", json.dumps(spec["fixed_body"], separators=(",", ":"), ensure_ascii=False))
    if result_text is not None:
        r = result_text if isinstance(result_text, str) else (
            f"[{result_text[0]}]" if isinstance(result_text, list) and len(result_text) == 1 else None)
        if r is None:
            raise SchemaError(f"{where}: bad result")
        r = r.strip()
        if r == "text":
            op.result = ("text",)
        elif r == "stream":
            op.result = ("stream",)
        elif r == "[text]":
            op.result = ("text_list",)
        elif r.startswith("[") and r.endswith("]"):
            op.result = ("list", r[1:-1].strip())
        else:
            op.result = ("record", r)
    op.op_id = str(spec.get("id") or snake(name))
    if not re.match(r"^[a-z0-9_]+$", op.op_id):
        raise SchemaError(f"{where}: operation id '{op.op_id}' is not snake_case")
    names = ([("body", "body")] if op.body and op.body[0] != "fixed" else []) + \
        [(p.name, "path") for p in op.path_params] + \
        [(p.name, "query") for p in op.query if p.fixed is None and not p.optional] + \
        [(p.name, "query") for p in op.query if p.fixed is None and p.optional]
    if len({n for n, _ in names}) != len(names):
        raise SchemaError(f"{where}: two arguments of '{name}' share a name")
    if "args" in spec:
        if not isinstance(spec["args"], list):
            raise SchemaError(f"{where}: args is a list of argument names")
        order = [str(a) for a in spec["args"]]
        if sorted(order) != sorted(n for n, _ in names):
            raise SchemaError(f"{where}: 'args' must list exactly {sorted(n for n, _ in names)}")
        names = [(n, dict(names)[n]) for n in order]
    op.args = names
    return op


# ---- Resolution ---------------------------------------------------------------------------------

class Model:
    def __init__(self, areas):
        self.areas = areas
        self.types = {}  # name -> (kind, obj)
        for area in [m for a in areas for m in a.family]:
            for kind, items in (("enum", area.enums), ("record", area.records), ("union", area.unions),
                                ("upload", area.uploads)):
                for item in items:
                    if item.name in self.types:
                        other = self.types[item.name][1]
                        raise SchemaError(f"{at(area, item.line)}: type '{item.name}' is already defined at "
                                          f"{at(other.area, other.line)}")
                    self.types[item.name] = (kind, item)
            if area.client in self.types:
                raise SchemaError(f"{area.path}:1: client '{area.client}' clashes with a type")
        names = [a.name for a in areas]
        for area in areas:
            if names.count(area.name) > 1:
                raise SchemaError(f"{area.path}:1: area '{area.name}' is defined twice")
        for area in [m for a in areas for m in a.family]:
            for imp in area.imports:
                if imp not in names:
                    raise SchemaError(f"{at(area, area.data.lines['imports'])}: imports unknown area '{imp}'")
        fields = [a.field for a in areas]
        clients = [a.client for a in areas]
        for area in areas:
            if fields.count(area.field) > 1 or clients.count(area.client) > 1:
                raise SchemaError(f"{area.path}:1: facade field '{area.field}' or client '{area.client}' "
                                  f"is used by two areas")

    @staticmethod
    def imports_of(area):
        """The areas whose types an area and its parts may use."""
        out = []
        for member in area.home.family:
            out += [i for i in member.imports if i not in out and i != area.home.name]
        return out

    def visible(self, area, name):
        if name not in self.types:
            return None
        kind, obj = self.types[name]
        if obj.area.home is area.home or obj.area.home.name in self.imports_of(area):
            return kind, obj
        return None

    def check_type(self, area, t, where, allow=("enum", "record", "union")):
        if t.kind in ("list", "map"):
            self.check_type(area, t.item, where, allow)
            return
        if t.kind == "named":
            found = self.visible(area, t.name)
            if found is None:
                hint = ""
                if t.name in self.types:
                    hint = f" (defined in area '{self.types[t.name][1].area.name}', which is not imported)"
                raise SchemaError(f"{where}: unknown type '{t.name}'{hint}")
            if found[0] not in allow:
                raise SchemaError(f"{where}: '{t.name}' is a {found[0]} and cannot be used here")

    def resolve(self):
        for area in [m for a in self.areas for m in a.family]:
            for rec in area.records:
                self.resolve_record(rec, [])
            for u in area.unions:
                for rec_name, _ in u.variants:
                    found = self.visible(area, rec_name)
                    if found is None or found[0] != "record":
                        raise SchemaError(f"{at(area, u.line)}: union '{u.name}': unknown record '{rec_name}'")
            for op in area.operations:
                where = at(area, op.line)
                for p in op.path_params + op.query:
                    self.check_type(area, p.type, where, allow=("enum",))
                if op.body and op.body[0] in ("record", "list"):
                    self.check_type(area, Type("named", name=op.body[1]), where, allow=("record", "union"))
                if op.body and op.body[0] == "upload":
                    self.check_type(area, Type("named", name=op.body[1]), where, allow=("upload",))
                if op.result and op.result[0] in ("record", "list"):
                    self.check_type(area, Type("named", name=op.result[1]), where, allow=("record", "union"))
        for home in self.areas:
            ids = {}
            names = {}
            for area in home.family:
                for op in area.operations:
                    # The line of the first use, with its file when that is another part of the client.
                    here = lambda first: f"line {first[1]}" if first[0] is area else at(*first)  # noqa: E731
                    if op.op_id in ids:
                        raise SchemaError(f"{at(area, op.line)}: duplicate operation id '{op.op_id}' "
                                          f"(first at {here(ids[op.op_id])})")
                    ids[op.op_id] = (area, op.line)
                    if op.method_name in names:
                        raise SchemaError(f"{at(area, op.line)}: operation '{op.name}' clashes with the one at "
                                          f"{here(names[op.method_name])}")
                    names[op.method_name] = (area, op.line)

    def resolve_record(self, rec, chain):
        if rec.fields:
            return
        if rec.name in chain:
            raise SchemaError(f"{at(rec.area, rec.line)}: record '{rec.name}' includes itself")
        fields = []
        if rec.includes:
            base_name, line = rec.includes
            found = self.visible(rec.area, str(base_name))
            if found is None or found[0] != "record":
                raise SchemaError(f"{at(rec.area, line)}: '{rec.name}' includes unknown record '{base_name}'")
            self.resolve_record(found[1], chain + [rec.name])
            fields += found[1].fields
        own = list(rec.own)
        if rec.page_of:
            item, line = rec.page_of
            where = at(rec.area, line)
            own += [Field("data", Type("list", item=parse_type(str(item), where)), False, False, False, line),
                    Field("page", Type("int"), False, False, False, line),
                    Field("per_page", Type("int"), False, False, False, line),
                    Field("total", Type("int"), False, False, False, line),
                    Field("total_pages", Type("int"), False, False, False, line)]
        # Own keys alphabetically, except those the service wants at the end (in the order listed).
        own_order = sorted((f for f in own if not f.last), key=lambda x: x.key) + [f for f in own if f.last]
        seen = {}
        for f in fields + own_order:
            if f.key in seen:
                raise SchemaError(f"{at(rec.area, f.line)}: duplicate field '{rec.name}.{f.key}'")
            seen[f.key] = f
            self.check_type(rec.area, f.type, at(rec.area, f.line))
        members = [f.member for f in seen.values()]
        if len(set(members)) != len(members):
            raise SchemaError(f"{at(rec.area, rec.line)}: two keys of '{rec.name}' map to one C++ member")
        # Keys of an included record first, then the record's own, each group in alphabetical order.
        rec.fields = fields + own_order

    def deps(self, name):
        kind, obj = self.types[name]
        out = set()

        def walk(t):
            if t.kind in ("list", "map"):
                walk(t.item)
            elif t.kind == "named" and self.types[t.name][0] in ("record", "union"):
                out.add(t.name)
        if kind == "record":
            for f in obj.fields:
                walk(f.type)
        elif kind == "union":
            out.update(r for r, _ in obj.variants)
        return out

    def ordered(self, area):
        """The area's records and unions, each after what it holds."""
        items = [r.name for m in area.family for r in m.records] + [u.name for m in area.family for u in m.unions]
        local = set(items)
        done, out, visiting = set(), [], []

        def visit(name):
            if name in done:
                return
            if name in visiting:
                cycle = " -> ".join(visiting[visiting.index(name):] + [name])
                obj = self.types[name][1]
                raise SchemaError(f"{at(obj.area, obj.line)}: records hold each other: {cycle}")
            visiting.append(name)
            for d in sorted(self.deps(name)):
                if d in local:
                    visit(d)
            visiting.pop()
            done.add(name)
            out.append(name)
        for name in items:
            visit(name)
        return [self.types[n] for n in out]


# ---- C++ emission -------------------------------------------------------------------------------

def cpp_type(model, t):
    return {
        "text": "std::string", "bool": "bool", "int": "int64_t", "real": "double", "datetime": "DateTime",
        "object": "Json", "any": "Json",
    }.get(t.kind) or (f"std::vector<{cpp_type(model, t.item)}>" if t.kind == "list" else
                      f"OrderedMap<{cpp_type(model, t.item)}>" if t.kind == "map" else t.name)


def field_cpp_type(model, f):
    base = cpp_type(model, f.type)
    return f"std::optional<{base}>" if f.optional else base


SCALAR_READERS = {"text": "rd_string", "bool": "rd_bool", "int": "rd_int", "real": "rd_real",
                  "datetime": "rd_date_time", "object": "rd_object"}


def item_reader(model, t, depth):
    """A function (pointer) reading one element of type t: (const Json*, const char* label) -> T."""
    if t.kind == "object":
        # A null element of a list of objects (a result's rows) reads as an empty object.
        return "rd_object_item"
    if t.kind in SCALAR_READERS:
        return SCALAR_READERS[t.kind]
    if t.kind == "any":
        return "rd_any_item"
    if t.kind == "named":
        kind = model.types[t.name][0]
        return f"rd_enum<{t.name}>" if kind == "enum" else f"rd_record<{t.name}>"
    e, l = f"e{depth}", f"l{depth}"
    return f"[](const Json* {e}, const char* {l}) {{ return {reader(model, t, e, l, depth + 1)}; }}"


def item_label_of(label, suffix):
    if label.startswith('"'):
        return f"{label[:-1]}{suffix}\""
    # nested inside another list or map: the label is only known at run time
    return f"(std::string({label}) + \"{suffix}\").c_str()"


def reader(model, t, v, label, depth=0, optional=False):
    """A C++ expression reading `v` (const Json*) as t, failing under `label` (a C++ expression)."""
    n = "_n" if optional else ""
    if t.kind in SCALAR_READERS:
        return f"{SCALAR_READERS[t.kind]}{n}({v}, {label})"
    if t.kind == "any":
        return f"rd_any({v})"
    if t.kind == "named":
        kind = model.types[t.name][0]
        fn = "rd_enum" if kind == "enum" else "rd_record"
        return f"{fn}{n}<{t.name}>({v}, {label})"
    fn = "rd_list" if t.kind == "list" else "rd_map"
    suffix = "[]" if t.kind == "list" else "{}"
    item_type = cpp_type(model, t.item)
    return (f"{fn}{n}<{item_type}>({v}, {label}, {item_label_of(label, suffix)}, "
            f"{item_reader(model, t.item, depth)})")


def field_reader(model, rec, f):
    label = c_str(f"{rec.name}.{f.key}")
    v = f"f[{c_str(f.key)}]"
    return reader(model, f.type, v, label, optional=f.optional)


# Reading straight from an answer's text (runtime.h): a C++ expression reading
# the value at the TextReader `in` as t. Labels are not needed: anything a
# reader doubts sends the whole answer back to the tree, whose readers name it.
TEXT_SCALARS = ("text", "bool", "int", "real", "datetime")


def text_item_reader(model, t, depth):
    """A function (pointer) reading one element of type t from the text: (TextReader&) -> T."""
    if t.kind == "text":
        return "tx_string"
    if t.kind == "object":
        return "tx_object_item"
    if t.kind == "any":
        return "tx_value"
    if t.kind == "named" and model.types[t.name][0] != "enum":
        return f"tx_record<{t.name}>"
    i = f"in{depth}"
    return f"[](TextReader& {i}) {{ return {text_reader(model, t, i, depth + 1)}; }}"


def text_reader(model, t, in_, depth=0, optional=False):
    n = "_n" if optional else ""
    if t.kind == "text":
        return f"tx_string{n}({in_})"
    if t.kind in TEXT_SCALARS:
        return f"{SCALAR_READERS[t.kind]}{n}(tx_scalar({in_}), \"\")"
    if t.kind == "object":
        return f"tx_object{n}({in_})"
    if t.kind == "any":
        return f"tx_value({in_})"
    if t.kind == "named":
        if model.types[t.name][0] == "enum":
            return f"rd_enum{n}<{t.name}>(tx_scalar({in_}), \"\")"
        return f"tx_record{n}<{t.name}>({in_})"
    fn = "tx_list" if t.kind == "list" else "tx_map"
    return f"{fn}{n}<{cpp_type(model, t.item)}>({in_}, {text_item_reader(model, t.item, depth)})"


def needed_when_absent(f):
    """True when the tree reader refuses the field's key being absent."""
    return not f.optional and f.type.kind not in ("list", "map", "any")


def emit_from_text(model, rec):
    c = [f"{rec.name} {rec.name}::from_text(TextReader& in) {{",
         "  if (!in.begin_object()) doubt();",
         f"  {rec.name} out;",
         "  std::string_view key;"]
    needed = [f for f in rec.fields if needed_when_absent(f)]
    if needed:
        c.append("  size_t needed = 0;  // the keys the record cannot be without, met")
    c.append("  while (in.next_key(key)) {")
    if rec.fields:
        by_size = {}
        for f in rec.fields:
            by_size.setdefault(len(f.key.encode("utf-8")), []).append(f)
        c.append("    switch (key.size()) {")
        for size in sorted(by_size):
            c.append(f"      case {size}:")
            for f in by_size[size]:
                count = " ++needed;" if needed_when_absent(f) else ""
                c.append(f"        if (std::memcmp(key.data(), {c_str(f.key)}, {size}) == 0) {{")
                c.append(f"          out.{f.member} = {text_reader(model, f.type, 'in', optional=f.optional)};{count}")
                c.append("          continue;")
                c.append("        }")
            c.append("        break;")
        c.append("      default:")
        c.append("        break;")
        c.append("    }")
    c.append("    if (!in.skip()) doubt();")
    c.append("  }")
    c.append("  if (in.failed()) doubt();")
    if needed:
        c.append(f"  if (needed != {len(needed)}) doubt();")
    c.append("  return out;")
    c.append("}")
    return c


def field_writer(f):
    key = c_str(f.key)
    if f.type.kind == "any":
        line = f"out.add({key}, {f.member});"
    elif not f.optional:
        line = f"put(out, {key}, {f.member}, shown);"
    elif f.always:
        line = f"put_always(out, {key}, {f.member}, shown);"
    else:
        line = f"put_opt(out, {key}, {f.member}, explicit_nulls, shown);"
    if f.secret:
        return f"if (!shown) {line}"
    return line


def param_cpp(model, p):
    base = cpp_type(model, p.type)
    if p.type.kind in ("text",) or p.type.kind == "named":
        base_ref = f"const {base}&"
    else:
        base_ref = base
    if p.optional:
        return f"const std::optional<{base}>&"
    return base_ref


def query_text_expr(model, p, value):
    if p.type.kind == "named":
        # An optional value arrives dereferenced ("*status"): bind the star first.
        return f"({value}).wire()" if value.startswith("*") else f"{value}.wire()"
    return f"query_text({value})"


def emit_enum(e):
    h = [f"// Open enumeration: known wire strings {', '.join(c_str(v) for v in e.values)}; others are kept.",
         f"class {e.name} : public OpenEnum<{e.name}> {{", " public:"]
    for v in e.values:
        h.append(f"  static const {e.name} {cpp_ident(v)};")
    h += [f"  {e.name}() = default;  // an empty wire string until assigned",
          f"  // The known values, in their fixed order.",
          f"  static const std::vector<{e.name}>& values();", "",
          " private:", f"  friend class OpenEnum<{e.name}>;", "  using OpenEnum::OpenEnum;", "};"]
    for v in e.values:
        h.append(f"inline const {e.name} {e.name}::{cpp_ident(v)}{{{c_str(v)}}};")
    c = [f"const std::vector<{e.name}>& {e.name}::values() {{",
         f"  static const std::vector<{e.name}> known{{" + ", ".join(f"{e.name}({c_str(v)})" for v in e.values) + "};",
         "  return known;", "}"]
    return "\n".join(h), "\n".join(c)


def emit_record(model, rec):
    h = [f"struct {rec.name} {{"]
    for f in rec.fields:
        if f.type.kind == "object" and not f.optional:
            h.append(f"  {field_cpp_type(model, f)} {f.member} = Json::object();")
        else:
            h.append(f"  {field_cpp_type(model, f)} {f.member}{{}};")
    if rec.has_optional:
        h.append("  // Optional keys sent as JSON null while empty (clears them at the service).")
        h.append("  KeySet explicit_nulls{};")
    h += [f"", f"  static {rec.name} from_json(const Json& object);",
          f"  // Straight from an answer's text; throws when in doubt (see runtime.h).",
          f"  static {rec.name} from_text(TextReader& in);",
          "  Json to_json() const { return write_json(false); }",
          "  Json write_json(bool shown) const;",
          "  std::string to_string() const;", "};"]
    c = [f"{rec.name} {rec.name}::from_json(const Json& object) {{",
         f"  if (!object.is_object()) fail({c_str(rec.name)}, \"an object\", &object);"]
    if rec.fields:
        c.append("  Fields f(object);")
        c.append(f"  return {rec.name}{{")
        for f in rec.fields:
            c.append(f"      .{f.member} = {field_reader(model, rec, f)},")
        c.append("  };")
    else:
        c.append(f"  return {rec.name}{{}};")
    c.append("}")
    c += emit_from_text(model, rec)
    c.append(f"Json {rec.name}::write_json(bool shown) const {{")
    c.append("  Json out = Json::object();")
    if not rec.fields or not any(not f.type.kind == "any" for f in rec.fields):
        c.append("  (void)shown;")
    for f in rec.fields:
        c.append("  " + field_writer(f))
    c.append("  return out;")
    c.append("}")
    c.append(f"std::string {rec.name}::to_string() const {{ return text_form({c_str(rec.name)}, write_json(true)); }}")
    return "\n".join(h), "\n".join(c)


def emit_union(model, u):
    alts = [r for r, _ in u.variants] + ["Json"]
    unknown = len(u.variants)
    kind = f"discriminated by the key {c_str(u.discriminator)}" if u.discriminator else "chosen by the keys present"
    h = [f"// Union {kind}; any other shape is kept whole as the unknown variant (the last).",
         f"struct {u.name} {{",
         f"  std::variant<{', '.join(alts)}> value;", "",
         f"  bool is_unknown() const {{ return value.index() == {unknown}; }}",
         f"  static {u.name} from_json(const Json& object);",
         f"  static {u.name} from_text(TextReader& in) {{ return from_json(tx_value(in)); }}",
         "  Json to_json() const { return write_json(false); }",
         "  Json write_json(bool shown) const;",
         "  std::string to_string() const;", "};"]
    c = [f"{u.name} {u.name}::from_json(const Json& object) {{",
         f"  if (!object.is_object()) fail({c_str(u.name)}, \"an object\", &object);"]
    if u.discriminator:
        c.append(f"  const Json* tag = object.find({c_str(u.discriminator)});")
        c.append("  if (tag != nullptr && tag->is_string()) {")
        for i, (rec, t) in enumerate(u.variants):
            c.append(f"    if (tag->text() == {c_str(t)}) "
                     f"return {u.name}{{decltype(value)(std::in_place_index<{i}>, {rec}::from_json(object))}};")
        c.append("  }")
    else:
        for i, (rec, keys) in enumerate(u.variants):
            cond = " && ".join(f"object.find({c_str(k)}) != nullptr" for k in keys)
            c.append(f"  if ({cond}) return {u.name}{{decltype(value)(std::in_place_index<{i}>, "
                     f"{rec}::from_json(object))}};")
    c.append(f"  return {u.name}{{decltype(value)(std::in_place_index<{unknown}>, object)}};")
    c.append("}")
    c.append(f"Json {u.name}::write_json(bool shown) const {{")
    c.append("  switch (value.index()) {")
    for i, (rec, t) in enumerate(u.variants):
        if u.discriminator:
            c.append(f"    case {i}: {{")
            c.append("      Json out = Json::object();")
            c.append(f"      out.add({c_str(u.discriminator)}, {c_str(t)});")
            c.append(f"      Json own = std::get<{i}>(value).write_json(shown);")
            c.append("      for (auto& [k, v] : own.members()) {")
            c.append(f"        if (k != {c_str(u.discriminator)}) out.add(k, std::move(v));")
            c.append("      }")
            c.append("      return out;")
            c.append("    }")
        else:
            c.append(f"    case {i}:")
            c.append(f"      return std::get<{i}>(value).write_json(shown);")
    c.append("    default:")
    c.append(f"      return std::get<{unknown}>(value);")
    c.append("  }")
    c.append("}")
    c.append(f"std::string {u.name}::to_string() const {{")
    c.append("  switch (value.index()) {")
    for i, (rec, _) in enumerate(u.variants):
        if u.discriminator:
            c.append(f"    case {i}:")
            c.append(f"      return std::get<{i}>(value).to_string();")
        else:
            c.append(f"    case {i}:")
            c.append(f"      return {c_str(u.name + rec + '(')} + std::get<{i}>(value).to_string() + \")\";")
    c.append("    default:")
    c.append(f"      return text_form({c_str(u.name + 'Unknown')}, std::get<{unknown}>(value));")
    c.append("  }")
    c.append("}")
    return "\n".join(h), "\n".join(c)


def emit_upload(up):
    h = [f"// Multipart upload: no form fields, one file part sent under {c_str(up.field_name)}.",
         f"struct {up.name} {{", "  ApiFilePart file;", "",
         f"  static constexpr const char* field_name = {c_str(up.field_name)};",
         "  Json to_json() const { return Json::object(); }",
         "  std::vector<ApiFilePart> to_files() const { return file_as(file, field_name); }",
         f"  std::string to_string() const {{ return {c_str(up.name + '(')} + file.file_name + \")\"; }}", "};"]
    return "\n".join(h)


def result_cpp(op):
    if op.result is None:
        return "Future<Done>"
    kind = op.result[0]
    if kind == "record":
        return f"Future<{op.result[1]}>"
    if kind == "list":
        return f"Future<std::vector<{op.result[1]}>>"
    if kind == "text_list":
        return "Future<std::vector<std::string>>"
    if kind == "text":
        return "Future<std::string>"
    return "Stream<std::string>"


def op_params(model, op, with_defaults):
    out = []
    by_name = {p.name: p for p in op.path_params + op.query}
    trailing_ok = True
    rendered = []
    for name, kind in reversed(op.args):
        if kind == "body":
            if op.body[0] == "list":
                rendered.append(f"const std::vector<{op.body[1]}>& body")
            else:
                rendered.append(f"const {op.body[1]}& body")
            trailing_ok = False
            continue
        p = by_name[name]
        decl = f"{param_cpp(model, p)} {p.arg}"
        if p.optional and trailing_ok and with_defaults:
            decl += " = std::nullopt"
        elif not p.optional:
            trailing_ok = False
        rendered.append(decl)
    out = list(reversed(rendered))
    return ", ".join(out)


def emit_operation(model, area, op):
    sig = f"{result_cpp(op)} {op.method_name}({op_params(model, op, True)}) const;"
    c = [f"{result_cpp(op)} {area.client}::{op.method_name}({op_params(model, op, False)}) const {{",
         "  ApiRequest request;",
         f"  request.method = {c_str(op.verb)};"]
    pieces = re.split(r"\{([^}]*)\}", op.path)
    expr = []
    for i, piece in enumerate(pieces):
        if i % 2 == 0:
            if piece:
                expr.append(c_str(piece))
        else:
            p = next(x for x in op.path_params if x.name == piece)
            val = f"{p.arg}.wire()" if p.type.kind == "named" else p.arg
            expr.append(f"segment({val})")
    if expr and not expr[0].startswith('"'):
        expr.insert(0, "std::string()")
    c.append(f"  request.path = {' + '.join(expr)};")
    for p in op.query:
        key = c_str(p.name)
        if p.fixed is not None:
            c.append(f"  request.query.set({key}, {{{c_str(p.fixed)}}});")
        elif p.optional:
            c.append(f"  if ({p.arg}) request.query.set({key}, {{{query_text_expr(model, p, '*' + p.arg)}}});")
        else:
            c.append(f"  request.query.set({key}, {{{query_text_expr(model, p, p.arg)}}});")
    if op.body:
        kind = op.body[0]
        if kind == "record":
            c.append("  request.body = body.to_json();")
        elif kind == "list":
            c.append("  request.body = to_value(body, false);")
        elif kind == "upload":
            c.append("  request.body = body.to_json();")
            c.append("  request.files = body.to_files();")
        elif kind == "fixed":
            c.append(f"  request.body = fixed_body({c_str(op.body[1])});")
    op_id = c_str(op.op_id)
    if op.result is None:
        c.append("  return send_only(*transport_, request);")
    elif op.result[0] == "stream":
        c.append("  return transport_->stream(request);")
    elif op.result[0] == "text":
        c.append("  return transport_->send(request).then("
                 "[](const ApiResponse& r) { return palvo::app::response_text(r); });")
    elif op.result[0] == "record":
        c.append(f"  return then_decode<{op.result[1]}>(transport_->send(request), {op_id}, "
                 f"decode_record<{op.result[1]}>);")
    elif op.result[0] == "text_list":
        c.append(f"  return then_decode<std::vector<std::string>>(transport_->send(request), {op_id}, "
                 "decode_text_list);")
    else:
        c.append(f"  return then_decode<std::vector<{op.result[1]}>>(transport_->send(request), {op_id}, "
                 f"decode_record_list<{op.result[1]}>);")
    c.append("}")
    return f"  // {op.verb} {op.path} ({op.op_id})\n  {sig}", "\n".join(c)


def path_prefixes(area):
    """The leading literal parts of the area's paths ("/a", "/a/b" of "/a/b/{id}/c"), each with its constant."""
    out = {}
    for op in [o for m in area.family for o in m.operations]:
        segments = op.path.strip("/").split("/")
        literal = []
        for seg in segments:
            if "{" in seg:
                break
            literal.append(seg)
            text = "/" + "/".join(literal)
            ident = cpp_ident("_".join(literal))
            if text in out:
                continue
            clash = next((t for t, i in out.items() if i == ident), None)
            if clash is not None:
                raise SchemaError(f"{at(area, op.line)}: the prefixes '{clash}' and '{text}' make one constant "
                                  f"'{ident}'")
            out[text] = ident
    return sorted(out.items())


def path_arg(model, p, encoded):
    """The text of one path parameter: percent-encoded for a request, as given for a key."""
    if p.type.kind == "named":
        val = f"{p.arg}.wire()"
    elif p.type.kind == "text":
        val = p.arg
    else:
        val = f"query_text({p.arg})"
    return f"segment({val})" if encoded else val


def emit_paths(model, area):
    """Each operation's path (a constant, or a function of its ids) and the prefixes that paths start with."""
    paths_ns, prefix_ns = f"{area.name}_paths", f"{area.name}_prefixes"
    h = [f"// Where the {area.field} operations live. A path with ids has two forms: name(ids) is what a",
         "// request sends (ids percent-encoded), name_key(ids) is how cache keys and invalidations name it",
         "// (ids as given); name_route is its template with the ids' names.", f"namespace {paths_ns} {{"]
    c = [f"namespace {paths_ns} {{"]
    seen = set()
    for op in [o for m in area.family for o in m.operations]:
        name = op.method_name
        if name in seen:  # the clash check of the client has refused this already
            continue
        seen.add(name)
        if not op.path_params:
            h.append(f"inline constexpr const char* {name} = {c_str(op.path)};")
            continue
        args = ", ".join(f"{param_cpp(model, p)} {p.arg}" for p in op.path_params)
        h.append(f"inline constexpr const char* {name}_route = {c_str(op.path)};  // the template, for routes")
        h.append(f"std::string {name}({args});")
        h.append(f"std::string {name}_key({args});")
        for suffix, encoded in (("", True), ("_key", False)):
            pieces = re.split(r"\{([^}]*)\}", op.path)
            expr = []
            for i, piece in enumerate(pieces):
                if i % 2 == 0:
                    if piece:
                        expr.append(c_str(piece))
                else:
                    p = next(x for x in op.path_params if x.name == piece)
                    expr.append(path_arg(model, p, encoded))
            if not expr[0].startswith('"'):
                expr.insert(0, "std::string()")
            c.append(f"std::string {name}{suffix}({args}) {{ return {' + '.join(expr)}; }}")
    h.append(f"}}  // namespace {paths_ns}")
    c.append(f"}}  // namespace {paths_ns}")
    h += ["", f"// The literal beginnings of the {area.field} paths: what a write names to make the reads",
          "// under it read again.", f"namespace {prefix_ns} {{"]
    for text, ident in path_prefixes(area):
        h.append(f"inline constexpr const char* {ident} = {c_str(text)};")
    h.append(f"}}  // namespace {prefix_ns}")
    return "\n".join(h), "\n".join(c)


HEADER_NOTE = "// Generated by tools/apigen/apigen.py from {src}. Do not edit: change the schema."


def emit_area(model, area, src_rel):
    """One header and one translation unit for an area with all its parts."""
    note = HEADER_NOTE.format(src=src_rel)
    if area.parts:
        note = note.replace(". Do not edit", " and its parts. Do not edit")
    h = ["#pragma once", note, "",
         '#include "palvo/api/runtime.h"']
    for imp in model.imports_of(area):
        h.append(f'#include "palvo/api/{imp}_api.h"')
    h += ["", "namespace palvo::api {", ""]
    c = [note, f'#include "palvo/api/{area.name}_api.h"', "",
         "namespace palvo::api {", ""]
    enums = [e for m in area.family for e in m.enums]
    for e in enums:
        eh, ec = emit_enum(e)
        h += [eh, ""]
        c += [ec, ""]
    for up in [u for m in area.family for u in m.uploads]:
        h += [emit_upload(up), ""]
    for kind, obj in model.ordered(area):
        if kind == "record":
            rh, rc = emit_record(model, obj)
        else:
            rh, rc = emit_union(model, obj)
        h += [rh, ""]
        c += [rc, ""]
    h += [f"// The {area.field} client: one asynchronous method per operation, over the facade's transport.",
          f"class {area.client} {{", " public:",
          f"  explicit {area.client}(std::shared_ptr<ApiTransport> transport) : transport_(std::move(transport)) {{}}",
          ""]
    for op in [o for m in area.family for o in m.operations]:
        sig, body = emit_operation(model, area, op)
        h.append(sig)
        c += [body, ""]
    h += ["", " private:", "  std::shared_ptr<ApiTransport> transport_;", "};", ""]
    ph, pc = emit_paths(model, area)
    h += [ph, ""]
    c += [pc, ""]
    for e in enums:
        h.append(f"}}  // namespace palvo::api")
        h.append(f"template <>\nstruct std::hash<palvo::api::{e.name}> {{\n"
                 f"  size_t operator()(const palvo::api::{e.name}& v) const noexcept "
                 f"{{ return std::hash<std::string>()(v.wire()); }}\n}};")
        h.append("namespace palvo::api {")
    h += ["", "}  // namespace palvo::api", ""]
    c += ["}  // namespace palvo::api", ""]
    return "\n".join(h), "\n".join(c)


def emit_facade(areas):
    h = ["#pragma once", "// Generated by tools/apigen/apigen.py. Do not edit.",
         "// The one way the screens reach the cloud API: one client per service area,",
         "// each created on first use over the facade's transport and kept for its life.", "",
         '#include "palvo/api/runtime.h"', "", "#include <memory>", "", "namespace palvo::api {", ""]
    for a in areas:
        h.append(f"class {a.client};")
    h += ["", "class DashboardApi {", " public:",
          "  explicit DashboardApi(std::shared_ptr<ApiTransport> transport);",
          "  ~DashboardApi();", "  DashboardApi(const DashboardApi&) = delete;",
          "  DashboardApi& operator=(const DashboardApi&) = delete;", "",
          "  const std::shared_ptr<ApiTransport>& transport() const { return transport_; }", ""]
    for a in areas:
        h.append(f"  {a.client}& {a.field}() const;")
    h += ["", " private:", "  std::shared_ptr<ApiTransport> transport_;",
          "  // Created on first read, on the UI thread that owns the facade."]
    for a in areas:
        h.append(f"  mutable std::unique_ptr<{a.client}> {a.field}_;")
    h += ["};", "", "}  // namespace palvo::api", ""]
    c = ["// Generated by tools/apigen/apigen.py. Do not edit.", '#include "palvo/api/dashboard_api.h"', ""]
    for a in areas:
        c.append(f'#include "palvo/api/{a.name}_api.h"')
    c += ["", "namespace palvo::api {", "",
          "DashboardApi::DashboardApi(std::shared_ptr<ApiTransport> transport) : transport_(std::move(transport)) {}",
          "DashboardApi::~DashboardApi() = default;", ""]
    for a in areas:
        c += [f"{a.client}& DashboardApi::{a.field}() const {{",
              f"  if (!{a.field}_) {a.field}_ = std::make_unique<{a.client}>(transport_);",
              f"  return *{a.field}_;", "}"]
    c += ["", "}  // namespace palvo::api", ""]
    return "\n".join(h), "\n".join(c)


# ---- Typed demo routes --------------------------------------------------------------------------

DEMO_QUERY = {"text": ("std::string", "request.q({n})"), "int": ("int64_t", "request.q_int({n})"),
              "bool": ("bool", "request.q_bool({n})"), "datetime": ("Instant", "request.q_date_time({n})"),
              "real": ("double", "query_real(request, {n})")}


def demo_query_name(op):
    return op.name[0].upper() + op.name[1:] + "Query"


def demo_result(op):
    """The C++ type a typed handler answers with, or None for an operation the demo serves by hand."""
    if op.result is None:
        return "void"
    if op.result[0] == "record":
        return f"Answer<{op.result[1]}>"
    if op.result[0] == "list":
        return f"Answer<std::vector<{op.result[1]}>>"
    if op.result[0] == "text_list":
        return "Answer<std::vector<std::string>>"
    return None  # text and streams


def demo_ops(area):
    return [o for m in area.family for o in m.operations if demo_result(o) is not None]


def demo_body_type(op):
    if op.body and op.body[0] == "record":
        return op.body[1]
    if op.body and op.body[0] == "list":
        return f"std::vector<{op.body[1]}>"
    return None


def emit_demo(model, area, src_rel):
    """Typed demo routes: one registration function per operation. Its handler gets the path ids, the
    query and the body as typed views that read the request when the handler asks, so the handler's
    checks run in its own order, as every demo handler's do."""
    note = HEADER_NOTE.format(src=src_rel)
    ns = f"{area.name}_demo"
    h = ["#pragma once", note,
         f"// The {area.field} routes for the demo backend, typed: each function registers a handler on",
         "// the operation's method and path. The query and the body are read when the handler asks for",
         "// them, so its own checks (capability, lookups, organisation) come first.", "",
         f'#include "palvo/api/{area.name}_api.h"', '#include "palvo/app/mock/typed_routes.h"', "",
         "#include <functional>", "", f"namespace palvo::api::{ns} {{", "",
         "using palvo::app::mock::Answer;", "using palvo::app::mock::Body;", "using palvo::app::mock::Instant;",
         "using palvo::app::mock::MockRequest;", "using palvo::app::mock::MockServer;", ""]
    c = [note, f'#include "palvo/api/{ns}.h"', "", f"namespace palvo::api::{ns} {{", "",
         "using namespace palvo::app::mock;", ""]
    for op in demo_ops(area):
        params = [p for p in op.query if p.fixed is None]
        args = ["MockRequest& request"] + [f"const std::string& {p.arg}" for p in op.path_params]
        if params:
            qname = demo_query_name(op)
            h.append(f"// The query of {op.op_id}: each parameter read from the request when asked for, none")
            h.append("// when absent; an unreadable one is refused there, with the framework's 400.")
            h.append(f"struct {qname} {{")
            h.append("  const MockRequest& request;")
            for p in params:
                if p.arg == "request":
                    raise SystemExit(f"{op.op_id}: a query parameter named 'request' clashes with the view's member")
                n = c_str(p.name)
                if p.type.kind == "named":
                    h.append(f"  std::optional<{p.type.name}> {p.arg}() const {{")
                    h.append(f"    if (auto v = request.q({n})) return {p.type.name}::from_json(*v);")
                    h.append("    return std::nullopt;")
                    h.append("  }")
                else:
                    ctype, read = DEMO_QUERY[p.type.kind]
                    h.append(f"  std::optional<{ctype}> {p.arg}() const {{ return {read.format(n=n)}; }}")
            h += ["};", ""]
            args.append(f"const {qname}& query")
        body = demo_body_type(op)
        if body:
            args.append(f"const Body<{body}>& body")
        result = demo_result(op)
        handler = f"std::function<{result}({', '.join(args)})>"
        h.append(f"// {op.verb} {op.path} ({op.op_id})")
        h.append(f"void {op.method_name}(MockServer& server, {handler} handler);")
        h.append("")
        call = ["request"] + [f"request.param({c_str(p.name)})" for p in op.path_params]
        c.append(f"void {op.method_name}(MockServer& server, {handler} handler) {{")
        c.append(f"  server.on_typed({c_str(op.op_id)}, {c_str(op.verb)}, {c_str(op.path)}, "
                 "[handler](MockRequest& request) {")
        if params:
            call.append(f"{demo_query_name(op)}{{request}}")
        if body:
            c.append(f"    const Body<{body}> body(request);")
            call.append("body")
        if result == "void":
            c.append(f"    handler({', '.join(call)});")
            c.append("    return MockResponse::empty();")
        else:
            c.append(f"    return answer(handler({', '.join(call)}));")
        c += ["  });", "}", ""]
    h += [f"}}  // namespace palvo::api::{ns}", ""]
    c += [f"}}  // namespace palvo::api::{ns}", ""]
    return "\n".join(h), "\n".join(c)


# ---- Samples for the round-trip test ------------------------------------------------------------

def sample_value(model, t, full, depth):
    if t.kind == "text":
        return 'std::string("sample text")'
    if t.kind == "bool":
        return "true"
    if t.kind == "int":
        return "int64_t{42}"
    if t.kind == "real":
        return "2.5"
    if t.kind == "datetime":
        return "DateTime(std::chrono::microseconds(1741000000123000))"
    if t.kind == "object":
        return 'sample_object()'
    if t.kind == "any":
        return 'Json(palvo::json::Array{Json(1), Json("x")})'
    if t.kind == "list":
        return f"std::vector<{cpp_type(model, t.item)}>{{{sample_value(model, t.item, full, depth)}}}"
    if t.kind == "map":
        return (f"OrderedMap<{cpp_type(model, t.item)}>{{{{\"k\", "
                f"{sample_value(model, t.item, full, depth)}}}}}")
    kind, obj = model.types[t.name]
    if kind == "enum":
        return f"{t.name}::from_json({c_str(obj.values[0] if obj.values else 'x')})"
    return f"{'full' if full else 'minimal'}_{t.name}()"


def sample_deps(model, area):
    """The records and unions of other areas that the samples of `area` build."""
    out = set()

    def walk(t):
        if t.kind in ("list", "map"):
            walk(t.item)
        elif t.kind == "named":
            kind, obj = model.types[t.name]
            if kind in ("record", "union") and obj.area.home is not area:
                out.add(t.name)
    for kind, obj in model.ordered(area):
        if kind == "record":
            for f in obj.fields:
                walk(f.type)
        else:
            walk(Type("named", name=obj.variants[0][0]))
    return sorted(out)


def emit_area_samples(model, area):
    """One translation unit per area: a full and a minimal sample of each of its records."""
    lines = [f"// Generated by tools/apigen/apigen.py: a full and a minimal sample of every {area.name} record.",
             '#include "palvo/api/api_samples.h"', f'#include "palvo/api/{area.name}_api.h"', "",
             "namespace palvo::api::samples {", "", "namespace detail {", ""]
    cases = []
    for name in sample_deps(model, area):
        lines.append(f"{name} full_{name}();")
        lines.append(f"{name} minimal_{name}();")
    for kind, obj in model.ordered(area):
        lines.append(f"{obj.name} full_{obj.name}();")
        lines.append(f"{obj.name} minimal_{obj.name}();")
    lines.append("")
    for kind, obj in model.ordered(area):
        name = obj.name
        if kind == "record":
            for full in (True, False):
                fn = f"{'full' if full else 'minimal'}_{name}"
                lines.append(f"{name} {fn}() {{")
                lines.append(f"  {name} r;")
                for f in obj.fields:
                    if f.optional and not full:
                        continue
                    if not f.optional and not full and f.type.kind in ("list", "map", "any"):
                        continue
                    lines.append(f"  r.{f.member} = {sample_value(model, f.type, full, 0)};")
                lines += ["  return r;", "}"]
            all_keys = [f.key for f in obj.fields]
            min_keys = [f.key for f in obj.fields if not f.optional or f.always]
            cases.append((name, all_keys, min_keys))
        else:
            first = obj.variants[0][0]
            for full in (True, False):
                fn = f"{'full' if full else 'minimal'}_{name}"
                lines.append(f"{name} {fn}() {{")
                lines.append(f"  return {name}{{decltype({name}::value)(std::in_place_index<0>, "
                             f"{'full' if full else 'minimal'}_{first}())}};")
                lines.append("}")
    lines += ["", "}  // namespace detail", "", f"std::vector<Case> {area.name}_cases() {{",
              "  using namespace detail;", "  std::vector<Case> out;"]
    for name, all_keys, min_keys in cases:
        lines.append(f"  out.push_back(Case{{{c_str(name)},")
        lines.append(f"      [] {{ return full_{name}().to_json(); }},")
        lines.append(f"      [] {{ return minimal_{name}().to_json(); }},")
        lines.append(f"      [](const Json& j) {{ return {name}::from_json(j).to_json(); }},")
        lines.append(f"      [](const Json& j) {{ return {name}::from_json(j).to_string(); }},")
        lines.append(f"      [](const std::string& t) {{ return from_text<{name}>(t).to_json(); }},")
        lines.append("      {" + ", ".join(c_str(k) for k in all_keys) + "},")
        lines.append("      {" + ", ".join(c_str(k) for k in min_keys) + "}});")
    lines += ["  return out;", "}", "", "}  // namespace palvo::api::samples", ""]
    return "\n".join(lines)


def emit_samples(model):
    """The samples' header, each area's samples (one translation unit each) and all() over them."""
    header = ["#pragma once", "// Generated by tools/apigen/apigen.py: samples of every record, for tests.", "",
              '#include "palvo/api/runtime.h"', "",
              "namespace palvo::api::samples {", "",
              # Plain function pointers (each case's functions capture nothing): a
              # std::function per lambda made its wrappers most of the samples' compile time.
              "struct Case {", "  std::string record;", "  Json (*full)();",
              "  Json (*minimal)();", "  Json (*reread)(const Json&);",
              "  std::string (*text)(const Json&);",
              "  // Read straight from the text, as answers are; throws when in doubt.",
              "  Json (*reread_text)(const std::string&);",
              "  std::vector<std::string> keys;          // every key, in written order",
              "  std::vector<std::string> required_keys;  // the keys a minimal sample writes", "};", "",
              "// Every area's cases, area by area."
              , "std::vector<Case> all();", "// One area's cases."]
    for a in model.areas:
        header.append(f"std::vector<Case> {a.name}_cases();")
    # Shared by the areas' units, which a unity build may compile as one.
    header += ["", "// The whole text read as R.",
               "template <typename R>",
               "R from_text(const std::string& text) {",
               "  TextReader in(text);",
               "  R r = R::from_text(in);",
               "  if (!in.finish()) doubt();",
               "  return r;",
               "}",
               "", "// A typed demo route that reads a body: its method, path template, the",
               "// body's record and whether the body is a list of them.",
               "struct BodyRoute {", "  const char* method;", "  const char* path;", "  const char* record;",
               "  bool list;", "};", "std::vector<BodyRoute> body_routes();",
               "", "// The sample of a free-form object field.",
               'inline Json sample_object() { Json o = Json::object(); o.add("k", "v"); return o; }',
               "", "}  // namespace palvo::api::samples", ""]
    lines = ["// Generated by tools/apigen/apigen.py: the samples of every area.",
             '#include "palvo/api/api_samples.h"', "", "namespace palvo::api::samples {", "",
             "std::vector<Case> all() {", "  std::vector<Case> out;"]
    for a in model.areas:
        lines.append(f"  for (auto& c : {a.name}_cases()) out.push_back(std::move(c));")
    lines += ["  return out;", "}", "", "std::vector<BodyRoute> body_routes() {", "  return {"]
    for a in model.areas:
        for op in demo_ops(a):
            if op.body and op.body[0] in ("record", "list"):
                lines.append(f"      {{{c_str(op.verb)}, {c_str(op.path)}, {c_str(op.body[1])}, "
                             f"{'true' if op.body[0] == 'list' else 'false'}}},")
    lines += ["  };", "}", "", "}  // namespace palvo::api::samples", ""]
    per_area = {a.name: emit_area_samples(model, a) for a in model.areas}
    return "\n".join(header), "\n".join(lines), per_area


# ---- Capability names ---------------------------------------------------------------------------

def emit_capabilities(path, src_rel):
    """One constant per capability key of the catalogue, so that a misspelt key does not compile."""
    import json
    try:
        with open(path, encoding="utf-8") as f:
            catalogue = json.load(f)
    except (OSError, ValueError) as e:
        raise SchemaError(f"{path}:1: not a readable capability catalogue: {e}") from None
    caps = catalogue.get("capabilities") if isinstance(catalogue, dict) else None
    if not isinstance(caps, list):
        raise SchemaError(f"{path}:1: the catalogue has no 'capabilities' list")
    h = ["#pragma once", f"// Generated by tools/apigen/apigen.py from {src_rel}. Do not edit: change the catalogue.",
         "// Every capability key as a constant, named by its key with dots as underscores",
         "// (\"menu.items.edit\" is cap::menu_items_edit): a misspelt name does not compile.", "",
         "namespace palvo::cap {", ""]
    names = {}
    for i, c in enumerate(caps):
        key = c.get("key") if isinstance(c, dict) else None
        if not isinstance(key, str) or not re.match(r"^[a-z0-9_]+(\.[a-z0-9_]+)*$", key):
            raise SchemaError(f"{path}:1: capability {i + 1} has no key of dotted lower-case words")
        ident = cpp_ident(key.replace(".", "_"))
        if ident in names:
            raise SchemaError(f"{path}:1: the keys '{names[ident]}' and '{key}' make one constant '{ident}'")
        names[ident] = key
        h.append(f"inline constexpr const char* {ident} = {c_str(key)};")
    h += ["", "}  // namespace palvo::cap", ""]
    return "\n".join(h)


# ---- Driver -------------------------------------------------------------------------------------

def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def check_listed_parts(areas, listed):
    """The build regenerates when a listed file changes, so every part must be listed."""
    loaded = {os.path.abspath(p.path): (a, p) for a in areas for p in a.parts}
    listed = {os.path.abspath(p) for p in listed}
    for path, (area, _) in sorted(loaded.items()):
        if path not in listed:
            rel = os.path.relpath(path, os.path.dirname(os.path.abspath(area.path)))
            raise SchemaError(f"{at(area, area.data.lines['parts'])}: part '{rel}' is not among "
                              f"the part files given to the generator (PALVO_API_SCHEMA_PARTS)")
    for path in sorted(listed - set(loaded)):
        raise SchemaError(f"{path}:1: given as a part, but no schema lists it")


def generate(schema_paths, out_dir, samples=None, facade=True, source_root=None, parts=None, capabilities=None,
             demo=False):
    """With `parts` (the part files the build knows of), they must be exactly those the schemas list."""
    files = {}
    if capabilities:
        rel = os.path.relpath(capabilities, source_root) if source_root else os.path.basename(capabilities)
        files[os.path.join(out_dir, "include", "palvo", "capabilities.h")] = emit_capabilities(capabilities, rel)
    areas = []
    for path in schema_paths:
        areas.append(parse_area(path, load_schema(path)))
    if parts is not None:
        check_listed_parts(areas, parts)
    model = Model(areas)
    model.resolve()
    for area in areas:
        rel = os.path.relpath(area.path, source_root) if source_root else os.path.basename(area.path)
        h, c = emit_area(model, area, rel)
        files[os.path.join(out_dir, "include", "palvo", "api", f"{area.name}_api.h")] = h
        files[os.path.join(out_dir, "src", f"{area.name}_api.cpp")] = c
        if demo:
            h, c = emit_demo(model, area, rel)
            files[os.path.join(out_dir, "include", "palvo", "api", f"{area.name}_demo.h")] = h
            files[os.path.join(out_dir, "src", "demo", f"{area.name}_demo.cpp")] = c
    if facade and areas:
        h, c = emit_facade(areas)
        files[os.path.join(out_dir, "include", "palvo", "api", "dashboard_api.h")] = h
        files[os.path.join(out_dir, "src", "dashboard_api.cpp")] = c
    if samples:
        h, c, per_area = emit_samples(model)
        files[os.path.join(out_dir, "include", "palvo", "api", "api_samples.h")] = h
        files[os.path.join(out_dir, "src", "api_samples.cpp")] = c
        for name, text in per_area.items():
            files[os.path.join(out_dir, "src", "samples", f"{name}_samples.cpp")] = text
    for path, text in files.items():
        write_if_changed(path, text)
    return files


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True, help="output folder (include/ and src/ go below it)")
    ap.add_argument("--no-facade", action="store_true", help="do not write the facade")
    ap.add_argument("--samples", action="store_true", help="also write the record samples for tests")
    ap.add_argument("--stamp", help="file to touch after a successful run")
    ap.add_argument("--source-root", help="schema paths in file notes are relative to this folder")
    ap.add_argument("--part", action="append", default=[],
                    help="a part file that the schemas list (repeat); every listed part must be given")
    ap.add_argument("--demo", action="store_true", help="also write the typed demo routes of every area")
    ap.add_argument("--capabilities", help="the capability catalogue: also write palvo/capabilities.h")
    ap.add_argument("schemas", nargs="*")
    args = ap.parse_args(argv)
    try:
        generate(args.schemas, args.out, samples=args.samples, facade=not args.no_facade,
                 source_root=args.source_root, parts=args.part, capabilities=args.capabilities,
                 demo=args.demo)
    except SchemaError as e:
        print(f"apigen: {e}", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
