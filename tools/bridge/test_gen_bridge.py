#!/usr/bin/env python3
"""Checks of the surface generator: the content hash follows every change of
the description and nothing else, and a malformed description is refused."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_bridge  # noqa: E402

with open(os.path.join(HERE, "bridge_surface.def"), encoding="utf-8") as f:
    SURFACE = f.read()


class ContentHash(unittest.TestCase):
    def test_comments_and_spacing_do_not_count(self):
        noisy = "# a note\n\n" + SURFACE.replace("fn 45 sync", "fn   45  sync") + "\n# trailing\n"
        self.assertEqual(gen_bridge.content_hash(SURFACE), gen_bridge.content_hash(noisy))

    def test_every_kind_of_change_counts(self):
        changes = [
            ("fn 45 sync ffi_surface_version", "fn 45 task ffi_surface_version"),  # mode
            ("(quantity f64) -> i64", "(quantity f64) -> i32"),  # result type
            ("record ApiPair = palvo::http::ApiPair: name text; value text",
             "record ApiPair = palvo::http::ApiPair: value text; name text"),  # field order
            ("fn 40 sync core_version", "fn 39 sync core_version"),  # id
            ("-> unit ! PalvoError", "-> unit ! none"),  # error type
        ]
        base = gen_bridge.content_hash(SURFACE)
        for old, new in changes:
            self.assertIn(old, SURFACE)
            self.assertNotEqual(base, gen_bridge.content_hash(SURFACE.replace(old, new, 1)), new)

    def test_malformed_descriptions_are_refused(self):
        for bad in [SURFACE + "\nfn 45 sync again app=- () -> u32 ! none\n",  # duplicate id
                    SURFACE + "\nfn 80 sync beyond app=- () -> u32 ! none\n",  # out of range
                    SURFACE + "\nfn 9 sync odd app=- (x mystery) -> u32 ! none\n"]:  # unknown type
            with tempfile.NamedTemporaryFile("w", suffix=".def", delete=False) as f:
                f.write(bad)
            try:
                r = subprocess.run([sys.executable, os.path.join(HERE, "gen_bridge.py"), "hash", f.name],
                                   capture_output=True, text=True)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn("gen_bridge:", r.stderr)
            finally:
                os.unlink(f.name)


if __name__ == "__main__":
    unittest.main()
