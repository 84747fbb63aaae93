#!/usr/bin/env python3
"""The comparison with GNU units: it pairs units by their names whatever their
values, so that a wrong value is a difference, counts what it cannot pair,
and holds the list of conventions to the differences it finds."""

import contextlib
import importlib.util
import io
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools" / "compare_with_gnu_units.py"
spec = importlib.util.spec_from_file_location("compare_with_gnu_units", TOOL)
compare = importlib.util.module_from_spec(spec)
spec.loader.exec_module(compare)

README = "# Catalogues\n\n## Against GNU units\n\n| Catalogue | Symbol | Convention |\n| --- | --- | --- |\n"


def run(lines, listed=()):
    """(exit status, output) of the tool on a catalogue LENGTH of the given
    unit lines (name, symbol, value), with the conventions listed."""
    with tempfile.TemporaryDirectory() as directory:
        folder = Path(directory)
        quoted = [(f'"{n}"' if "," in n else n, s, v) for n, s, v in lines]
        body = "LENGTH !!,m\r\nmetre,m,1\r\n" + "".join(f"{n},{s},{v}\r\n" for n, s, v in quoted)
        (folder / "X").write_bytes((body + "///\r\n").encode("cp437"))
        readme = folder / "README.md"
        readme.write_text(README + "".join(f"| X | `{s}` | why |\n" for s in listed), encoding="utf-8")
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = compare.main(["--data-dir", str(folder), "--readme", str(readme), "X"])
        return status, out.getvalue()


class PairsByName(unittest.TestCase):
    def test_a_wrong_value_is_a_difference_not_an_unpaired_unit(self):
        cases = [  # (name, symbol, value in metres): each one wrong
            ("furlong (international)", "fur", "184.7088"),     # 606 ft
            ("chain (Gunter's, US survey)", "ch (US survey)", "20.1168"),  # 66 international ft
            ("foot (US survey)", "ft (US survey)", "0.3048"),  # not the international foot
            ("mile (international, statute)", "mi", "1609.347"),
        ]
        for name, symbol, value in cases:
            with self.subTest(symbol):
                status, out = run([(name, symbol, value)])
                self.assertEqual(status, 1, out)
                self.assertIn(f"{symbol} ({name}) against", out)
                self.assertIn("NOT LISTED", out)
                self.assertIn("X: 2 of 2 units paired, 1 agree", out)

    def test_right_values_agree_and_unknown_units_are_counted_and_named(self):
        status, out = run([("furlong (international)", "fur", "201.168"),
                           ("chain (Gunter's, US survey)", "ch (US survey)", "20.11684023368047"),
                           ("blorp of the moon", "blorp", "7")])
        self.assertEqual(status, 0, out)
        self.assertIn("X: 3 of 4 units paired, 3 agree to 1e-09, 1 unpaired", out)
        self.assertIn("unpaired: blorp", out)

    def test_the_list_of_conventions_is_held_to_the_differences(self):
        wrong = [("furlong (international)", "fur", "184.7088")]
        self.assertEqual(run(wrong, listed=["fur"])[0], 0)
        status, out = run([("furlong (international)", "fur", "201.168")], listed=["fur"])
        self.assertEqual(status, 1)
        self.assertIn("listed in README.md but not a difference: X fur", out)


if __name__ == "__main__":
    sys.exit(unittest.main())
