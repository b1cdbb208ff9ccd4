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
        self.assertEqual(files, ["api_samples.cpp", "dashboard_api.cpp", "shop_api.cpp"])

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


class Parts(unittest.TestCase):
    """An area split over several files still makes one client and one header."""

    def generate(self, files):
        with tempfile.TemporaryDirectory() as tmp:
            paths = []
            for name, text in files.items():
                path = os.path.join(tmp, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(textwrap.dedent(text))
                if "/" not in name:
                    paths.append(path)
            apigen.generate(sorted(paths), os.path.join(tmp, "out"), samples=True)
            out = {}
            for root, _, names in os.walk(os.path.join(tmp, "out")):
                for n in names:
                    with open(os.path.join(root, n), encoding="utf-8") as f:
                        out[n] = f.read()
            return out

    def refuse(self, files, where, words):
        with self.assertRaises(apigen.SchemaError) as caught:
            self.generate(files)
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
        """

    def test_parts_join_their_area(self):
        out = self.generate({"shop.yaml": self.SHOP, "other.yaml": self.OTHER,
                             "shop/stock.yaml": self.STOCK, "shop/orders.yaml": self.ORDERS})
        self.assertNotIn("stock_api.h", out)
        self.assertNotIn("orders_api.cpp", out)
        header = out["shop_api.h"]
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
        # A key marked `last` is written after the alphabetical ones.
        src = out["shop_api.cpp"]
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
        with self.subTest("a part's import of an unknown area"):
            self.refuse(dict(base, **{"shop/stock.yaml": "imports: [nowhere]\n" + self.STOCK}),
                        "stock.yaml:1:", ["imports unknown area 'nowhere'"])


if __name__ == "__main__":
    unittest.main()
