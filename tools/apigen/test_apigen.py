#!/usr/bin/env python3
"""The generator refuses a bad schema and says where (file and line)."""

import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apigen  # noqa: E402

HEAD = """\
area: shop
client: ShopApi
field: shop
"""


class RefusesBadSchemas(unittest.TestCase):
    def run_schema(self, body, *others):
        with tempfile.TemporaryDirectory() as tmp:
            paths = []
            for i, text in enumerate((HEAD + textwrap.dedent(body),) + others):
                path = os.path.join(tmp, f"s{i}.yaml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                paths.append(path)
            apigen.generate(paths, os.path.join(tmp, "out"), samples=True)
            return sorted(os.listdir(os.path.join(tmp, "out", "src")))

    def refuse(self, body, line, words, *others):
        with self.assertRaises(apigen.SchemaError) as caught:
            self.run_schema(body, *others)
        message = str(caught.exception)
        self.assertRegex(message, rf"s0\.yaml:{line}: ", message)
        for w in words:
            self.assertIn(w, message)
        return message

    def test_a_good_schema_generates(self):
        files = self.run_schema("""\
            records:
              Thing:
                id: text
            operations:
              getThing: GET /things/{id} -> Thing
            """)
        self.assertEqual(files, ["api_samples.cpp", "dashboard_api.cpp", "samples", "shop_api.cpp"])

    def test_member_names_avoid_keywords_and_qt_macros(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "s0.yaml")
            with open(path, "w", encoding="utf-8") as f:
                f.write(HEAD + textwrap.dedent("""\
                    records:
                      Combo:
                        slots: text[]
                        emit: bool
                        template: text
                    """))
            apigen.generate([path], os.path.join(tmp, "out"))
            with open(os.path.join(tmp, "out", "include", "palvo", "api", "shop_api.h"), encoding="utf-8") as f:
                header = f.read()
        for member in ("slots_", "emit_", "template_"):
            self.assertIn(f" {member}{{}}", header)

    def test_cases(self):
        cases = [
            ("unknown field type", """\
                records:
                  Thing:
                    id: text
                    price: money
                """, 7, ["unknown type 'money'"]),
            ("unknown record in a list", """\
                records:
                  Thing:
                    parts: Part[]
                """, 6, ["unknown type 'Part'"]),
            ("duplicate field", """\
                records:
                  Thing:
                    id: text
                    name: text
                    id: int
                """, 8, ["duplicate key 'id'", "first at line 6"]),
            ("duplicate field through an include", """\
                records:
                  Base:
                    id: text
                  Thing:
                    +includes: Base
                    id: int
                """, 9, ["duplicate field 'Thing.id'"]),
            ("duplicate operation name", """\
                operations:
                  getThing: GET /a
                  getThing: GET /b
                """, 6, ["duplicate key 'getThing'"]),
            ("duplicate operation id", """\
                operations:
                  getThing: GET /a -> [text]
                  fetchThing:
                    http: GET /b -> [text]
                    id: get_thing
                """, 6, ["duplicate operation id 'get_thing'", "first at line 5"]),
            ("unknown result type", """\
                operations:
                  getThing: GET /a -> Thing
                """, 5, ["unknown type 'Thing'"]),
            ("bad verb", """\
                operations:
                  getThing: FETCH /a
                """, 5, ["is not 'VERB /path'"]),
            ("bad query parameter", """\
                operations:
                  getThing:
                    http: GET /a
                    query: ["a b"]
                """, 5, ["bad query parameter"]),
            ("unknown flag", """\
                records:
                  Thing:
                    id: text hidden
                """, 6, ["unknown flag 'hidden'"]),
            ("records holding each other", """\
                records:
                  A:
                    b: B
                  B:
                    a: A
                """, 5, ["records hold each other"]),
            ("unknown section", """\
                recordz:
                  A:
                    b: text
                """, 4, ["unknown section 'recordz'"]),
            ("imports that are not a list", """\
                imports: other
                """, 4, ["imports is a list"]),
            ("args that do not match the arguments", """\
                operations:
                  getThing:
                    http: GET /things/{id}
                    args: [id, body]
                """, 5, ["'args' must list exactly"]),
            ("type from an area not imported", """\
                records:
                  A:
                    b: Other
                """, 6, ["not imported"]),
        ]
        other = "area: other\nclient: OtherApi\nfield: other\nrecords:\n  Other:\n    x: int\n"
        for name, body, line, words in cases:
            with self.subTest(name):
                self.refuse(body, line, words, other)

    def test_main_reports_and_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "bad.yaml")
            with open(path, "w", encoding="utf-8") as f:
                f.write(HEAD + "records:\n  A:\n    b: nope\n")
            self.assertEqual(apigen.main(["--out", os.path.join(tmp, "out"), path]), 1)
            self.assertFalse(os.path.exists(os.path.join(tmp, "out")))


def generate_texts(files, **options):
    """Generates from {name: schema text}; returns {file name: text} of everything written."""
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for name, text in files.items():
            path = os.path.join(tmp, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(text))
            if name.endswith(".yaml") and "/" not in name:
                paths.append(path)
        for key in ("capabilities",):
            if key in options:
                options[key] = os.path.join(tmp, options[key])
        apigen.generate(sorted(paths), os.path.join(tmp, "out"), **options)
        out = {}
        for root, _, names in os.walk(os.path.join(tmp, "out")):
            for n in names:
                with open(os.path.join(root, n), encoding="utf-8") as f:
                    out[os.path.relpath(os.path.join(root, n), os.path.join(tmp, "out"))] = f.read()
        return out


class PathsAndPrefixes(unittest.TestCase):
    """Each operation's path comes from the schema, in its request form and its cache-key form."""

    SCHEMA = HEAD + textwrap.dedent("""\
        enums:
          Channel: [in_mall, pickup]
        operations:
          listThings: GET /things
          getThing: GET /things/{id}
          thingStock:
            http: GET /stock/branches/{branch_id}/things/{id}/{channel}
            params:
              channel: Channel
          reorder: PUT /things/order
        """)

    def test_paths_have_a_request_form_and_a_key_form(self):
        out = generate_texts({"shop.yaml": self.SCHEMA})
        header = out["include/palvo/api/shop_api.h"]
        src = out["src/shop_api.cpp"]
        paths = header[header.index("namespace shop_paths {"):]
        cases = [
            ('inline constexpr const char* list_things = "/things";', paths),
            ("std::string get_thing(const std::string& id);", paths),
            ("std::string get_thing_key(const std::string& id);", paths),
            ('std::string get_thing(const std::string& id) { return "/things/" + segment(id); }', src),
            ('std::string get_thing_key(const std::string& id) { return "/things/" + id; }', src),
            ('std::string thing_stock(const std::string& branch_id, const std::string& id, const Channel& channel) '
             '{ return "/stock/branches/" + segment(branch_id) + "/things/" + segment(id) + "/" + '
             'segment(channel.wire()); }', src),
            ('std::string thing_stock_key(const std::string& branch_id, const std::string& id, '
             'const Channel& channel) { return "/stock/branches/" + branch_id + "/things/" + id + "/" + '
             'channel.wire(); }', src),
            ('inline constexpr const char* reorder = "/things/order";', paths),
            ('inline constexpr const char* get_thing_route = "/things/{id}";', paths),
        ]
        for line, text in cases:
            with self.subTest(line):
                self.assertIn(line, text)

    def test_prefixes_are_the_literal_beginnings(self):
        header = generate_texts({"shop.yaml": self.SCHEMA})["include/palvo/api/shop_api.h"]
        block = header[header.index("namespace shop_prefixes {"):header.index("}  // namespace shop_prefixes")]
        constants = [line.split("=")[1].strip(' ";') for line in block.splitlines() if "constexpr" in line]
        self.assertEqual(constants, ["/stock", "/stock/branches", "/things", "/things/order"])
        self.assertIn('inline constexpr const char* stock_branches = "/stock/branches";', block)

    def test_prefixes_that_make_one_constant_are_refused(self):
        with self.assertRaises(apigen.SchemaError) as caught:
            generate_texts({"shop.yaml": HEAD + "operations:\n  a: GET /a-b\n  b: GET /a_b\n"})
        self.assertRegex(str(caught.exception), r"shop\.yaml:6: the prefixes '/a-b' and '/a_b' make one constant")


class SamplesPerArea(unittest.TestCase):
    """Each area's samples compile on their own: its header only, with other areas' samples declared."""

    def test_each_area_has_its_own_translation_unit(self):
        other = "area: other\nclient: OtherApi\nfield: other\nrecords:\n  Part:\n    x: int\n"
        shop = HEAD + "imports: [other]\nrecords:\n  Thing:\n    part: Part\n    parts: Part[]\n"
        out = generate_texts({"other.yaml": other, "shop.yaml": shop}, samples=True)
        shop_samples = out["src/samples/shop_samples.cpp"]
        other_samples = out["src/samples/other_samples.cpp"]
        self.assertIn('#include "palvo/api/shop_api.h"', shop_samples)
        self.assertNotIn('#include "palvo/api/other_api.h"', shop_samples)
        # The imported record's samples are declared here and defined in their own area's unit.
        self.assertIn("Part full_Part();", shop_samples)
        self.assertNotIn("Part full_Part() {", shop_samples)
        self.assertIn("Part full_Part() {", other_samples)
        self.assertIn("std::vector<Case> shop_cases() {", shop_samples)
        # all() joins the areas in the order given; the header names each area's cases.
        joined = out["src/api_samples.cpp"]
        self.assertLess(joined.index("other_cases()"), joined.index("shop_cases()"))
        self.assertNotIn("_api.h", joined)
        self.assertIn("std::vector<Case> shop_cases();", out["include/palvo/api/api_samples.h"])


class DemoRoutes(unittest.TestCase):
    """Typed demo routes: the handler gets the request, the path ids, and the query and the body as views
    read when the handler asks (so its own checks come first)."""

    SCHEMA = HEAD + textwrap.dedent("""\
        enums:
          Kind: [a, b]
        records:
          Thing:
            id: text
          NewThing:
            name: text
        operations:
          listThings:
            http: GET /things -> [Thing]
            query:
              - org_id
              - page?:int
              - kind?:Kind
              - all?:bool
              - view=full
          createThing:
            http: POST /shops/{shop_id}/things -> Thing
            body: NewThing
          createThings:
            http: POST /things/bulk -> [Thing]
            body: [NewThing]
          deleteThing: DELETE /things/{id}
          exportThings: GET /things/export -> text
        """)

    def test_each_operation_gets_a_typed_registration(self):
        out = generate_texts({"shop.yaml": self.SCHEMA}, demo=True)
        header = out["include/palvo/api/shop_demo.h"]
        src = out["src/demo/shop_demo.cpp"]
        cases = [
            ("void list_things(MockServer& server, std::function<Answer<std::vector<Thing>>(MockRequest& request, "
             "const ListThingsQuery& query)> handler);", header),
            ("void create_thing(MockServer& server, std::function<Answer<Thing>(MockRequest& request, "
             "const std::string& shop_id, const Body<NewThing>& body)> handler);", header),
            ("void create_things(MockServer& server, std::function<Answer<std::vector<Thing>>(MockRequest& request, "
             "const Body<std::vector<NewThing>>& body)> handler);", header),
            ("void delete_thing(MockServer& server, std::function<void(MockRequest& request, const std::string& id)> "
             "handler);", header),
            # Every query parameter but a fixed one, read from the request when asked for (none when absent).
            ('  std::optional<int64_t> page() const { return request.q_int("page"); }', header),
            ('    if (auto v = request.q("kind")) return Kind::from_json(*v);', header),
            ('  std::optional<bool> all() const { return request.q_bool("all"); }', header),
            # The route remembers its operation, which the route table lists.
            ('server.on_typed("create_thing", "POST", "/shops/{shop_id}/things", [handler](MockRequest& request) {',
             src),
            ("const Body<NewThing> body(request);", src),
            ('return answer(handler(request, request.param("shop_id"), body));', src),
            ('return answer(handler(request, ListThingsQuery{request}));', src),
            ("const Body<std::vector<NewThing>> body(request);", src),
            ('    handler(request, request.param("id"));\n    return MockResponse::empty();', src),
        ]
        for line, text in cases:
            with self.subTest(line):
                self.assertIn(line, text)
        self.assertNotIn("view", header)
        # A text answer is served by hand.
        self.assertNotIn("export_things", header)

    def test_without_the_option_nothing_is_written(self):
        out = generate_texts({"shop.yaml": self.SCHEMA})
        self.assertFalse([name for name in out if "demo" in name])


class Capabilities(unittest.TestCase):
    def test_every_key_becomes_a_constant(self):
        catalogue = '{"capabilities": [{"key": "menu.items.edit"}, {"key": "orders.staff_drink.record"}]}'
        out = generate_texts({"caps.json": catalogue}, capabilities="caps.json")
        self.assertEqual(list(out), ["include/palvo/capabilities.h"])
        header = out["include/palvo/capabilities.h"]
        self.assertIn('inline constexpr const char* menu_items_edit = "menu.items.edit";', header)
        self.assertIn('inline constexpr const char* orders_staff_drink_record = "orders.staff_drink.record";', header)

    def test_bad_catalogues_are_refused(self):
        cases = [
            ("not JSON", "{", "not a readable capability catalogue"),
            ("no list", '{"caps": []}', "no 'capabilities' list"),
            ("a key that is no name", '{"capabilities": [{"key": "Menu Edit"}]}', "capability 1 has no key"),
            ("two keys, one constant", '{"capabilities": [{"key": "a.b_c"}, {"key": "a_b.c"}]}',
             "the keys 'a.b_c' and 'a_b.c' make one constant 'a_b_c'"),
        ]
        for name, text, words in cases:
            with self.subTest(name), self.assertRaises(apigen.SchemaError) as caught:
                generate_texts({"caps.json": text}, capabilities="caps.json")
            self.assertIn(words, str(caught.exception))


class Parts(unittest.TestCase):
    """An area split over several files still makes one client and one header."""

    def generate(self, files, listed=None):
        with tempfile.TemporaryDirectory() as tmp:
            paths = []
            for name, text in files.items():
                path = os.path.join(tmp, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(textwrap.dedent(text))
                if "/" not in name:
                    paths.append(path)
            parts = None if listed is None else [os.path.join(tmp, p) for p in listed]
            apigen.generate(sorted(paths), os.path.join(tmp, "out"), samples=True, parts=parts)
            out = {}
            for root, _, names in os.walk(os.path.join(tmp, "out")):
                for n in names:
                    with open(os.path.join(root, n), encoding="utf-8") as f:
                        out[n] = f.read()
            return out

    def refuse(self, files, where, words, listed=None):
        with self.assertRaises(apigen.SchemaError) as caught:
            self.generate(files, listed)
        message = str(caught.exception)
        self.assertIn(where, message)
        for w in words:
            self.assertIn(w, message)

    SHOP = """\
        area: shop
        client: ShopApi
        field: shop
        imports: [other]
        parts: [shop/stock.yaml, shop/orders.yaml]
        records:
          Thing:
            id: text
            row: StockRow?
        operations:
          getThing: GET /things/{id} -> Thing
        """
    OTHER = "area: other\nclient: OtherApi\nfield: other\nenums:\n  Kind: [a, b]\n"
    STOCK = textwrap.dedent("""\
        enums:
          Unit: [g, kg]
        records:
          StockRow:
            unit: Unit
            thing: text
        operations:
          listStock: GET /stock -> [StockRow]
        """)
    ORDERS = """\
        imports: [other]
        records:
          Order:
            kind: Kind
            things: Thing[]
            zeta: text
            branch_id: text? last
            alpha: int
        operations:
          createOrder:
            http: POST /orders -> Order
            body: Order
          listOrders:
            http: GET /orders -> [Order]
            query:
              - kind:Kind
              - other_kind?:Kind
        """

    def test_parts_join_their_area(self):
        out = self.generate({"shop.yaml": self.SHOP, "other.yaml": self.OTHER,
                             "shop/stock.yaml": self.STOCK, "shop/orders.yaml": self.ORDERS})
        self.assertNotIn("stock_api.h", out)
        self.assertNotIn("orders_api.cpp", out)
        header = out["shop_api.h"]
        src = out["shop_api.cpp"]
        self.assertIn("shop.yaml and its parts. Do not edit", header)
        self.assertEqual(header.count('#include "palvo/api/other_api.h"'), 1)
        # One class holds the operations of every file, the area's own first.
        cls = header[header.index("class ShopApi {"):]
        self.assertLess(cls.index("get_thing("), cls.index("list_stock("))
        self.assertLess(cls.index("list_stock("), cls.index("create_order("))
        # Records reach each other across files; each is declared before it is held.
        self.assertLess(header.index("struct StockRow {"), header.index("struct Thing {"))
        self.assertIn("class Unit : public OpenEnum<Unit>", header)
        self.assertEqual(out["dashboard_api.h"].count("ShopApi& shop() const;"), 1)
        # Enumerations go into the query by their wire text, optional ones only when given.
        self.assertIn('request.query.set("kind", {kind.wire()});', src)
        self.assertIn('if (other_kind) request.query.set("other_kind", {(*other_kind).wire()});', src)
        # A key marked `last` is written after the alphabetical ones.
        writer = src[src.index("Json Order::write_json"):]
        keys = [k for k in ("alpha", "kind", "things", "zeta", "branch_id")]
        positions = [writer.index(f'"{k}"') for k in keys]
        self.assertEqual(positions, sorted(positions))

    def test_part_faults_name_the_part(self):
        base = {"shop.yaml": self.SHOP, "other.yaml": self.OTHER, "shop/orders.yaml": self.ORDERS}
        cases = [
            ("a part that sets its own area", "area: x\n" + self.STOCK, "stock.yaml:1:", ["unknown section 'area'"]),
            ("unknown type in a part", self.STOCK.replace("unit: Unit", "unit: Grams"), "stock.yaml:5:",
             ["unknown type 'Grams'"]),
            ("operation id used by the area", self.STOCK.replace("listStock: GET /stock",
                                                                 "getThing: GET /stock"),
             "stock.yaml:8:", ["duplicate operation id 'get_thing'", "shop.yaml:11"]),
            ("type defined twice", self.STOCK.replace("StockRow:", "Thing:"), "stock.yaml:", ["already defined"]),
        ]
        for name, stock, where, words in cases:
            with self.subTest(name):
                self.refuse(dict(base, **{"shop/stock.yaml": stock}), where, words)
        with self.subTest("a missing part file"):
            self.refuse({"shop.yaml": self.SHOP, "other.yaml": self.OTHER, "shop/orders.yaml": self.ORDERS},
                        "shop.yaml:5:", ["'shop/stock.yaml' is not a file"])
        with self.subTest("a part listed twice"):
            self.refuse(dict(base, **{"shop.yaml": self.SHOP.replace("shop/orders.yaml", "shop/stock.yaml"),
                                      "shop/stock.yaml": self.STOCK}), "shop.yaml:5:", ["listed twice"])
        full = dict(base, **{"shop/stock.yaml": self.STOCK})
        self.generate(full, listed=["shop/stock.yaml", "shop/orders.yaml"])
        with self.subTest("a part the build was not told of"):
            self.refuse(full, "shop.yaml:5:", ["'shop/stock.yaml'", "not among the part files"],
                        listed=["shop/orders.yaml"])
        with self.subTest("a file given as a part that no schema lists"):
            self.refuse(dict(full, **{"shop/old.yaml": self.STOCK}), "old.yaml:1:", ["no schema lists it"],
                        listed=["shop/stock.yaml", "shop/orders.yaml", "shop/old.yaml"])
        with self.subTest("a part's import of an unknown area"):
            self.refuse(dict(base, **{"shop/stock.yaml": "imports: [nowhere]\n" + self.STOCK}),
                        "stock.yaml:1:", ["imports unknown area 'nowhere'"])


if __name__ == "__main__":
    unittest.main()
