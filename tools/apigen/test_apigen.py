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


if __name__ == "__main__":
    unittest.main()
