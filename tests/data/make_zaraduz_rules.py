#!/usr/bin/env python3
"""The catalogue generator: the files it writes from a small table, and the
faults of a table that it refuses to turn into catalogues."""

import importlib.util
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools" / "make_zaraduz.py"
spec = importlib.util.spec_from_file_location("make_zaraduz", TOOL)
make_zaraduz = importlib.util.module_from_spec(spec)
spec.loader.exec_module(make_zaraduz)

HEADER = "kind\tcategory\tid\tname\tsymbol\tdefinition\tsource\n"


def catalogue(name, about="what it holds"):
    return ("catalogue", name, "", "", "", "", about)


def table(*rows):
    """A table of definitions from rows of columns (the kind first); the rows
    belong to the standard catalogue unless they start with a catalogue row."""
    if not rows or rows[0][0] != "catalogue":
        rows = (catalogue("ZARADUZ"),) + rows
    return HEADER + "".join("\t".join(row) + "\n" for row in rows)


def heading(name, symbol, kind="category"):
    return (kind, name, "", "", symbol, "", "note")


def unit(category, ident, name, symbol, definition):
    return ("unit", category, ident, name, symbol, definition, "source")


LENGTH = [heading("LENGTH !!", "m"), unit("LENGTH !!", "m", "metre", "m", "1"),
          unit("LENGTH !!", "ft", "foot", "ft", "0.3048")]


def generate_all(text, everyday=None):
    """The bytes of each catalogue, by name, for a table given as text."""
    with tempfile.TemporaryDirectory() as directory:
        path = Path(directory) / "definitions.tsv"
        path.write_text(text, encoding="utf-8")
        return make_zaraduz.build_all(make_zaraduz.read_table(path), everyday)


def generate(text):
    """The standard catalogue's bytes for a table given as text."""
    return generate_all(text)["ZARADUZ"]


class Writes(unittest.TestCase):
    def test_lines_items_values_and_quotes(self):
        L = "LENGTH !!"
        rows = LENGTH + [unit(L, "mi", "mile (international, statute)", "mi", "5280*ft"),
                         unit(L, "ly", "light year", "ly", "299792458*365.25*86400"),
                         unit(L, "nm", "nanometre", "nm", "1E-9"),
                         heading("AREA", "m²"), unit("AREA", "m2", "square metre", "m²", "m^2"),
                         unit("AREA", "ac", "acre", "ac", "43560*ft^2"),
                         heading("DISTANCE", "m", "alias")]
        expected = ("LENGTH !!,m\r\nmetre,m,1\r\nfoot,ft,0.3048\r\n"
                    "\"mile (international, statute)\",mi,1609.344\r\n"
                    "light year,ly,9.4607304725808E+15\r\nnanometre,nm,1E-9\r\n///\r\n"
                    "AREA,m\xfd\r\nsquare metre,m\xfd,1\r\nacre,ac,4046.8564224\r\n///\r\n"
                    "DISTANCE,m\r\n///\r\n")
        self.assertEqual(generate(table(*rows)), expected.encode("latin-1"))

    def test_numbers_are_the_shortest_text_of_the_nearest_double(self):
        cases = [("1/3", "0.3333333333333333"), ("2^60", "1.152921504606847E+18"),
                 ("1E-4", "0.0001"), ("123456789012345", "123456789012345"), ("1E15", "1E+15"),
                 ("0.1+0.2", "0.3"), ("10^-3", "0.001"), ("2.5*10^-3", "0.0025"),
                 ("2^-10*1024", "1"), ("-10^-3+1", "0.999"), ("(10^-3)^2", "1E-6")]
        for definition, text in cases:
            with self.subTest(definition):
                value = make_zaraduz.Evaluator({}).expression(definition)
                self.assertEqual(make_zaraduz.number_text(value), text)


class Refuses(unittest.TestCase):
    def assertRefused(self, rows, words):
        with self.assertRaises(make_zaraduz.DefinitionError) as caught:
            generate(table(*rows))
        self.assertIn(words, str(caught.exception))

    def test_faulty_tables(self):
        L = "LENGTH !!"
        cases = [
            ("name too long", LENGTH + [unit(L, "x", "n" * 45, "abcd", "2")], "longer than 48"),
            ("heading too long", [heading("C" * 44, "ab"), unit("C" * 44, "a", "a", "ab", "1")],
             "longer than 45"),
            ("symbol twice", LENGTH + [unit(L, "x", "other", "ft", "2")], "symbols used twice"),
            ("symbol of another unit elsewhere",
             LENGTH + [heading("SPEED", "m/s"), unit("SPEED", "mps", "metre per second", "m/s", "1"),
                       unit("SPEED", "fps", "foot per second", "ft", "0.3048")],
             "already means 'foot' in LENGTH !!"),
            ("example not 1", [heading("L", "m"), unit("L", "m", "metre", "m", "2")], "value 1"),
            ("no example unit", [heading("L", "m"), unit("L", "ft", "foot", "ft", "1")],
             "example symbol"),
            ("alias first", [heading("L", "m", "alias")], "alias"),
            ("symbol reused", LENGTH + [heading("D", "m"), unit("D", "y", "y", "m", "1")], "alias"),
            ("zero value", LENGTH + [unit(L, "z", "zero", "z", "ft-0.3048")], "greater than zero"),
            ("circular", LENGTH + [unit(L, "a", "a", "a", "b"), unit(L, "b", "b", "b", "a")],
             "itself"),
            ("unknown id", LENGTH + [unit(L, "a", "a", "a", "yd")], "unknown unit id"),
            ("fraction power", LENGTH + [unit(L, "a", "a", "a", "ft^0.5")], "whole-number"),
            ("id twice", LENGTH + [unit(L, "ft", "again", "f2", "1")], "repeated id"),
            ("quote", LENGTH + [unit(L, "i", "inch", '"', "ft/12")], "double quote"),
            ("blank", LENGTH + [unit(L, "i", "inch ", "in", "ft/12")], "blanks"),
            ("not cp437", LENGTH + [unit(L, "i", "inch", "in³", "ft/12")], "code page 437"),
            ("end mark", LENGTH + [unit(L, "i", "///", "in", "ft/12")], "end mark"),
            ("wrong heading", LENGTH + [unit("AREA", "i", "inch", "in", "ft/12")],
             "not under its heading"),
            ("common unit not first", [heading("L", "m"), unit("L", "ft", "foot", "ft", "0.3048"),
                                       unit("L", "m", "metre", "m", "1")], "first line"),
            ("letter case alone", LENGTH + [unit(L, "me", "electron mass", "m(e)", "2"),
                                            unit(L, "ME", "Earth mass", "M(E)", "3")],
             "differ only in letter case"),
            ("kilo in two cases", LENGTH + [unit(L, "kB", "kilo", "kB", "2"),
                                            unit(L, "KB", "legacy kilo", "KB", "3")],
             "differ only in letter case"),
        ]
        for label, rows, words in cases:
            with self.subTest(label):
                self.assertRefused(rows, words)

    def test_tables_of_several_catalogues(self):
        rows = LENGTH + [catalogue("SCIENCE"), heading("LENGTH !!", "m"),
                         unit("LENGTH !!", "sm", "metre", "m", "1"),
                         unit("LENGTH !!", "au", "astronomical unit", "au", "149597870700")]
        files = generate_all(table(*rows))
        self.assertEqual(list(files), ["ZARADUZ", "SCIENCE"])
        self.assertEqual(files["SCIENCE"],
                         b"LENGTH !!,m\r\nmetre,m,1\r\nastronomical unit,au,149597870700\r\n///\r\n")
        cases = [
            ("a symbol means another unit in a companion",
             rows + [unit("LENGTH !!", "sft", "survey foot", "ft", "0.3048006")],
             "already means 'foot' in LENGTH !!"),
            ("rows before a catalogue row", [("catalogue", "", "", "", "", "", "")], "catalogue"),
            ("standard catalogue not first", [catalogue("SCIENCE")] + LENGTH, "must be ZARADUZ"),
            ("a catalogue twice", LENGTH + [catalogue("ZARADUZ")], "twice"),
            ("a name that is no file name", LENGTH + [catalogue("a/b")], "capitals"),
        ]
        for label, bad, words in cases:
            with self.subTest(label):
                self.assertRefused(bad, words)
        with self.assertRaises(make_zaraduz.DefinitionError):
            generate(HEADER + "\t".join(LENGTH[0]) + "\n")

    def test_everyday_units_stand_on_the_first_page(self):
        L = "LENGTH !!"
        rows = [heading(L, "m"), unit(L, "m", "metre", "m", "1")]
        rows += [unit(L, f"u{n}", f"unit {n}", f"u{n}", str(n + 2)) for n in range(12)]
        rows += [unit(L, "ft", "foot", "ft", "0.3048")]  # line 14
        text = table(*rows)
        self.assertIn(b"foot,ft", generate_all(text, {L: ["m", "u11"]})["ZARADUZ"])
        for everyday, words in [({L: ["m", "ft"]}, "not among its first 13 lines: ft"),
                                ({}, "no everyday units listed for LENGTH !!"),
                                ({L: ["m"], "AREA": ["m²"]}, "which is no category")]:
            with self.subTest(everyday=everyday):
                with self.assertRaises(make_zaraduz.DefinitionError) as caught:
                    generate_all(text, everyday)
                self.assertIn(words, str(caught.exception))

    def test_si_prefix_forms_may_differ_in_letter_case(self):
        rows = LENGTH + [unit("LENGTH !!", "mm", "millimetre", "mm", "1/1000"),
                         unit("LENGTH !!", "Mm", "megametre", "Mm", "1E6")]
        self.assertIn(b"megametre,Mm,1000000\r\n", generate(table(*rows)))

    def test_fit_limits_are_inclusive(self):
        # A heading of 45 characters and a unit of 48 are the longest that fit.
        rows = [heading("C" * 43, "ab"), unit("C" * 43, "a", "n" * 46, "ab", "1")]
        self.assertEqual(generate(table(*rows)).count(b"\r\n"), 3)

    def test_a_symbol_may_recur_for_the_same_unit(self):
        rows = LENGTH + [heading("TYPOGRAPHY", "mm"), unit("TYPOGRAPHY", "tmm", "millimetre", "mm", "1"),
                         unit("TYPOGRAPHY", "tft", "foot", "ft", "304.8")]
        self.assertIn(b"foot,ft,304.8\r\n", generate(table(*rows)))

    def test_limits(self):
        many = []
        for n in range(77):
            many += [heading(f"C{n}", f"s{n}"), unit(f"C{n}", f"u{n}", "u", f"s{n}", "1")]
        self.assertRefused(many, "at most 76")
        crowded = [heading("C", "s0")]
        crowded += [unit("C", f"u{n}", "u", f"s{n}", "1") for n in range(1199)]
        self.assertRefused(crowded, "at most 1199")


class DocumentsTheCategories(unittest.TestCase):
    ROWS = LENGTH + [heading("DISTANCE", "m", "alias")]

    def catalogues(self, rows=ROWS):
        with tempfile.TemporaryDirectory() as directory:
            path = Path(directory) / "definitions.tsv"
            path.write_text(table(*rows), encoding="utf-8")
            return make_zaraduz.read_table(path)

    def test_list_names_common_unit_count_and_aliases(self):
        listing = make_zaraduz.category_list(self.catalogues()[0].headings)
        self.assertIn("| 1 | LENGTH !! | m | metre | 2 | source |", listing)
        self.assertIn("| 2 | DISTANCE | m | alias of LENGTH !! | | |", listing)
        self.assertIn("1 category and 1 alias (2 of the 76 headings); 2 units and 2 end marks"
                      " (4 of the 1199 lines).", listing)

    def test_lists_of_every_catalogue_under_their_names(self):
        rows = self.ROWS + [catalogue("TRADE", "engineering and trade"), heading("MASS", "kg"),
                            unit("MASS", "kg", "kilogram", "kg", "1")]
        listing = make_zaraduz.catalogue_lists(self.catalogues(rows))
        self.assertIn("### ZARADUZ: what it holds\n\n| No. |", listing)
        self.assertIn("### TRADE: engineering and trade\n\n| No. |", listing)
        self.assertIn("| 1 | MASS | kg | kilogram | 1 | source |", listing)

    def test_sources_are_named_once_without_their_remarks(self):
        L = "LENGTH !!"
        rows = [heading(L, "m"),
                ("unit", L, "m", "metre", "m", "1", "SI Brochure 9th ed. (2019), base unit"),
                ("unit", L, "ft", "foot", "ft", "0.3048", "1959 agreement (0.3048 m; exact)"),
                ("unit", L, "yd", "yard", "yd", "3*ft", "1959 agreement; NIST (yard (3 ft))"),
                ("unit", L, "km", "kilometre", "km", "1000", "SI prefix")]
        heading_ = self.catalogues(rows)[0].headings[0]
        self.assertEqual(make_zaraduz.sources(heading_),
                         "SI Brochure 9th ed. (2019); 1959 agreement; NIST")
        only_composed = [heading(L, "m"), ("unit", L, "m", "metre", "m", "1", "SI prefix")]
        self.assertEqual(make_zaraduz.sources(self.catalogues(only_composed)[0].headings[0]),
                         "composed from its units")

    def test_list_replaces_only_the_text_between_the_markers(self):
        readme = (f"# Top\n{make_zaraduz.LIST_BEGIN}\nold list\n{make_zaraduz.LIST_END}\nafter\n")
        written = make_zaraduz.with_list(readme, "new list\n")
        self.assertEqual(written, f"# Top\n{make_zaraduz.LIST_BEGIN}\nnew list\n"
                                  f"{make_zaraduz.LIST_END}\nafter\n")
        with self.assertRaises(make_zaraduz.DefinitionError):
            make_zaraduz.with_list("# no markers\n", "new list\n")

    def test_check_fails_when_a_file_or_the_list_is_stale(self):
        rows = self.ROWS + [catalogue("TRADE"), heading("MASS", "kg"),
                            unit("MASS", "kg", "kilogram", "kg", "1")]
        with tempfile.TemporaryDirectory() as directory:
            folder = Path(directory)
            (folder / "definitions.tsv").write_text(table(*rows), encoding="utf-8")
            (folder / "everyday.tsv").write_text("# everyday units\nLENGTH !!\tm\tft\n",
                                                 encoding="utf-8")
            readme = folder / "README.md"
            readme.write_text(f"{make_zaraduz.LIST_BEGIN}\n{make_zaraduz.LIST_END}\n")
            paths = ["--definitions", str(folder / "definitions.tsv"),
                     "--everyday", str(folder / "everyday.tsv"),
                     "--data-dir", str(folder), "--readme", str(readme)]
            self.assertEqual(make_zaraduz.main(paths), 0)
            self.assertIn("| 1 | LENGTH !! |", readme.read_text())
            self.assertEqual((folder / "TRADE").read_bytes(), b"MASS,kg\r\nkilogram,kg,1\r\n///\r\n")
            self.assertEqual(make_zaraduz.main(paths + ["--check"]), 0)
            (folder / "TRADE").write_bytes(b"MASS,kg\r\n///\r\n")
            self.assertEqual(make_zaraduz.main(paths + ["--check"]), 1)
            self.assertEqual(make_zaraduz.main(paths), 0)
            readme.write_text(readme.read_text().replace("| 2 |", "| 3 |"))
            self.assertEqual(make_zaraduz.main(paths + ["--check"]), 1)


if __name__ == "__main__":
    sys.exit(unittest.main())
