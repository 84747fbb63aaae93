#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Each seed is a small input that reaches one feature of its target (a form of
number, an item syntax, a screen operation, an editing key); the fuzzer grows
its own corpus from them in a scratch directory. Inputs that once made a
target fail are kept beside the seeds as finding-*, written here too, so the
regression stays in every run. Run it again after changing a seed; it
rewrites the seed-* and finding-* files and leaves any other file alone.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# --- the catalogue file ---------------------------------------------------------

SMALL = (b"LENGTH !!, m\r\n"
         b"metre, m, 1\r\n"
         b"kilometre, km, 1000\r\n"
         b"inch, in, 0.0254\r\n"
         b"///\r\n"
         b"MASS !!, kg\r\n"
         b"kilogram, kg, 1\r\n"
         b"gram, g, 1E-3\r\n"
         b"///\r\n")


def many_units(count):
    """One category with `count` units, written tightly (empty names and
    symbols): at 1199 entries and beyond the unit table is full."""
    return b"BIG, u\r\n" + b",,1," * count + b"///\r\n"


def many_categories(count):
    return b"".join(b"C%d, s%d\r\nunit, s%d, 1\r\n///\r\n" % (i, i, i) for i in range(count))


def at_the_limits(categories=76, entries=1199, name=40, symbol=8):
    """A catalogue at the reader's limits: `categories` headings whose name and
    example symbol fill the 45 characters of a title, and `entries` unit-table
    entries in all (the units and each category's end mark), the units with
    names of `name` characters, symbols of `symbol` and values of every
    digit. With the defaults it fills every limit exactly; one more category
    or entry is refused."""
    units = entries - categories
    out = []
    for c in range(categories):
        heading = b"CATEGORY %02d " % c
        out.append(heading + b"H" * (45 - len(heading) - 4) + b", s%02d\r\n" % c)
        count = units // categories + (1 if c < units % categories else 0)
        for u in range(count):
            label = b"%02d-%02d " % (c, u)
            out.append(label + b"n" * (name - len(label)) + b", " +
                       (b"s%02d" % c if u == 0 else b"y" * symbol) +
                       b", %d.%s\r\n" % (u + 1, b"0123456789" * 2))
        out.append(b"///\r\n")
    return b"".join(out)


LIMITS = {
    "limits-full": at_the_limits(),
    "limits-long-items": at_the_limits(name=150, symbol=40),
    "limits-one-entry-over": at_the_limits(entries=1200),
    "limits-one-category-over": at_the_limits(categories=77, entries=1200),
}

CATALOGUES = {
    "small": SMALL,
    "one-line": b"LENGTH, m, metre, m, 1, foot, ft, .3048, ///\r\n",
    "quoted": b"\"AREA, flat\", \" m2\"\r\n\"square, metre\" , \" m2\", 1\r\n\"x\"tail, y, 2\r\n///\r\n",
    "line-feeds-only": b"LENGTH, m\nmetre, m, 1\n///\n",
    "line-feed-return": b"LENGTH, m\n\rmetre, m, 1\n\r///\n\r",
    "ctrl-z": SMALL + b"\x1aNOT READ, x\r\n",
    "nul-bytes": b"LEN\x00GTH, m\r\nme\x00tre, m, 1\x00\r\n///\r\n",
    "ends-after-symbol": b"LENGTH, m\r\nmetre, m",
    "ends-in-a-name": b"LENGTH, m\r\nmetre, m, 1\r\n///\r\nLAST",
    "extra-end-mark": SMALL + b"///\r\n",
    "blank-line-at-end": SMALL + b"\r\n",
    "values": (b"FORMS, a\r\n"
               b"a, a, 0.3048\r\nb, b, 3.048E-1\r\nc, c, 3.048d-1\r\nd, d, &H10\r\n"
               b"e, e, &O17\r\nf, f, &777\r\ng, g, 1 000\r\nh, h, \"5\"\r\n"
               b"i, i, -2\r\nj, j, 1.5#\r\nk, k, 4.9E-324\r\nl, l, 123456789012345678901234\r\n"
               b"///\r\n"),
    "overflow-value": b"BIG, a\r\na, a, 1E+400\r\n///\r\n",
    "alias": SMALL + b"LENGTH AGAIN, m\r\n///\r\n",
    "empty": b"",
    "eighty-categories": many_categories(80),
    "unit-table-full": many_units(1198),
    "unit-table-overflow": many_units(1199),
    **LIMITS,
}

# The check of a catalogue: the catalogues above, and files laid out one entry
# per line with an item too few or too many, UTF-8 text and a missing quote.
CHECKS = dict(CATALOGUES, **{
    "item-missing": b"LENGTH,m\r\nmetre,m,1\r\nfoot,0.3048\r\ninch,in,0.0254\r\n///\r\nMASS,kg\r\n///\r\n",
    "decimal-comma": b"LENGTH,m\r\nmetre,m,1\r\ninch,in,0,0254\r\nfoot,0.3048\r\n///\r\n",
    "empty-line": b"LENGTH,m\r\nmetre,m,1\r\n\r\nfoot,ft,0.3048\r\n///\r\n",
    "utf-8": b"LENGTH,m\r\nmicrometre,\xc2\xb5m,1E-6\r\nmetre,m,1\r\n///\r\n",
    "quote-missing": b"LENGTH,m\r\n\"metre,m,1\r\nfoot\",ft,0.3048\r\n///\r\n",
    "cr-alone": b"LENGTH,m\rmetre,m,1\r///\r",
    "no-basis-twice-a-symbol": b"MASS,kg\r\ngram,g,0.001\r\ngrain,g,0.0000648\r\n///\r\nW,x\r\n///\r\n",
})

# --- the table: two bytes (category, mode and basis total), then a catalogue ----

TABLES = {
    "small-measures": b"\x00\x00" + SMALL,
    "small-rates": b"\x01\x01" + SMALL,
    "zero-value": b"\x00\x00LENGTH, m\r\nmetre, m, 1\r\nnothing, n, 0\r\n///\r\n",
    "negative-value": b"\x00\x02LENGTH, m\r\nmetre, m, 1\r\nminus, n, -1\r\n///\r\n",
    "zero-basis": b"\x00\x08" + SMALL,
    "overflowing-amount": b"\x00\x06TINY, t\r\nt, t, 1E-300\r\n///\r\n",
    "double-overflow": b"\x00\x07HUGE, h\r\nh, h, 1E+300\r\n///\r\n",
    "single-overflow": b"\x00\x00SMALL, s\r\ns, s, 1E-300\r\n///\r\n",
    "alias": b"\x02\x00" + SMALL + b"LENGTH AGAIN, m\r\n///\r\n",
    "many-lines": b"\x00\x00LINES, u\r\n" + b"".join(b"u%d, u, %d\r\n" % (i, i + 1) for i in range(40)) + b"///\r\n",
    "long-names": (b"\x00\x00" + b"N" * 120 + b", s\r\n" + b"n" * 70 + b", s, 1\r\nx, " +
                   b"y" * 60 + b", 2\r\n///\r\n"),
    "controls-in-names": b"\x00\x00\"A\x0c\x0bB\", m\r\n\"m\x1e\x1f\x1c\x1d\", m, 1\r\n\"\x07\x09\", z, 2\r\n///\r\n",
    "missing-end-mark": b"\x00\x00LENGTH, m\r\nmetre, m, 1\r\n",
    "limits-full-last-category": b"\x4b\x01" + LIMITS["limits-full"],
    "limits-long-items": b"\x20\x00" + LIMITS["limits-long-items"],
}

# --- the command line of --list and --table: a count of option words, the
# words each ended by NUL, then a catalogue ----------------------------------------


def options(*words):
    return bytes([len(words)]) + b"".join(w + b"\0" for w in words)


COMMANDS = {
    "list-text": options(b"--list") + SMALL,
    "list-csv": options(b"--list", b"--format", b"csv") + CATALOGUES["quoted"],
    "list-json": options(b"--list", b"--format=json") + CATALOGUES["alias"],
    "table-by-name": options(b"--table", b"length") + SMALL,
    "table-prefix": options(b"-t", b"MA", b"--format", b"csv") + SMALL,
    "table-line-amount": options(b"--table", b"1", b"--line", b"3", b"--amount", b"12") + SMALL,
    "table-rates-json": options(b"--table=2", b"--rates", b"--format", b"json", b"--amount", b"2.5D-3") + SMALL,
    "table-cp437": options(b"--table", b"1", b"--encoding", b"cp437") + TABLES["long-names"][2:],
    "table-controls": options(b"--table", b"1", b"--format", b"json") + TABLES["controls-in-names"][2:],
    "table-zero-value": options(b"--table", b"LENGTH") + TABLES["zero-value"][2:],
    "table-overflow": options(b"--table", b"1", b"--amount", b"1E38", b"--rates") + TABLES["double-overflow"][2:],
    "table-empty-catalogue": options(b"--table", b"1"),
    "table-missing-end": options(b"--table", b"1", b"--format", b"csv") + TABLES["missing-end-mark"][2:],
    "table-bad-line": options(b"--table", b"1", b"--line", b"-7") + SMALL,
    "table-limits-full": options(b"--table", b"76", b"--format", b"json") + LIMITS["limits-full"],
    "list-limits-long-items": options(b"--list", b"--format", b"csv") + LIMITS["limits-long-items"],
    "unit-to-value": options(b"--unit", b"in", b"--amount", b" 12", b"--to", b"km", b"--format=value") + SMALL,
    "table-symbol-tsv": options(b"--table", b"kg", b"--to", b"GRAM", b"--format", b"TSV") + SMALL,
    "every-table-json": options(b"--table", b"all", b"--rates", b"--format", b"json") + SMALL,
    "every-table-text": options(b"--table", b"ALL", b"--encoding", b"cp437") + TABLES["zero-value"][2:],
    "double-precision": options(b"--unit", b"m", b"--precision", b"double", b"--format", b"csv") + SMALL,
}

# --- numbers --------------------------------------------------------------------

NUMBERS = [b"1", b"0.3048", b"3.048E-1", b"3.048d-1", b"&H10", b"&h1F", b"&O17", b"&777",
           b"1 000", b"-1.5e+3", b"+.5", b"12345678901234567890123", b"0.000000000000000000001234",
           b"1e308", b"1.8e308", b"1e309", b"4.9e-324", b"1e-400", b" + 1 . 5 E 2", b"\t\r\n7",
           b".", b"", b"-", b"e5", b"5e", b"1.5#", b"1,5", b"&HFFFFFFFFFFFFFFFF",
           b"&H" + b"F" * 260, b"&" + b"7" * 350, b"9" * 40 + b"e-40", b"1d-1"]

# --- number formats: the same bytes read as singles, 16-bit integers, doubles --


def singles(*values):
    return b"".join(struct.pack("<f", v) for v in values)


def doubles(*values):
    return b"".join(struct.pack("<d", v) for v in values)


def shorts(*values):
    return b"".join(struct.pack("<h", v) for v in values)


FORMATS = {
    "worked-examples": singles(0.0, 1.0, 12.0, 100.0, -5.0, -15.0, 0.1, 0.00001, 0.0000004,
                               1000 / 3, 12345.678, 99999.99999, 123456.7, 1e38),
    "free-form": singles(2.54e-05, 1 / 3, 1e7, 12345670.0, 0.01234567, -1.5, 0.5, 0.0000006),
    "limits": singles(3.4028235e38, -3.4028235e38, 1.4e-45, 1.17549435e-38, 9.99999883788405e-06),
    "specials": struct.pack("<IIII", 0x7F800000, 0xFF800000, 0x7FC00000, 0x80000000),
    "line-numbers": shorts(0, 1, 9, -9, 10, 99, 100, 999, 1000, -10, -15, 32767, -32768),
    "doubles": doubles(1.0, 3.4028235e38, 3.4028236e38, 1e39, -1e39, 1e-46, 2.5e-45,
                       float("inf"), float("nan"), 1000 / 3),
    # The first double that rounds to a single infinity, and the one below it.
    "single-range-edge": doubles(float.fromhex("0x1.ffffffp+127"), float.fromhex("0x1.fffffefffffffp+127"),
                                 -float.fromhex("0x1.ffffffp+127"), -float.fromhex("0x1.fffffefffffffp+127")),
}

# --- the screen: operation bytes (see fuzz_screen.cpp) --------------------------


def text_op(text, op):
    """A print operation: 8 (printText 0, printLine 1, printZoned 2)."""
    return bytes([8, len(text)]) + text + bytes([op])


SCREENS = {
    "set-up-and-window": bytes([0, 2, 2, 24, 4, 25, 1, 1]),
    "bad-arguments": bytes([2, 0, 24, 2, 5, 3, 2, 3, 26, 4, 1, 81, 4, 26, 1, 5, 0, 5, 81, 6, 16, 0, 6, 0, 8]),
    "full-row-wrap": bytes([4, 1, 1]) + text_op(b"x" * 80, 0) + text_op(b"", 1),
    "scroll-bottom": bytes([2, 2, 24, 4, 24, 1]) + text_op(b"y" * 80, 1) + text_op(b"z" * 10, 1),
    "row-25": bytes([2, 2, 24, 4, 25, 1]) + text_op(b"row 25", 1),
    "zones": text_op(b"", 2) * 6,
    "long-item-at-column-70": bytes([5, 70]) + text_op(b"t" * 20, 0),
    "controls": text_op(bytes([7, 9, 10, 11, 12, 13, 28, 29, 30, 31, 65]), 0),
    "tab-to": bytes([11, 17, 2, 11, 0, 1, 11, 200, 0, 11, 0, 0, 11, 25, 0]),
    "colours": bytes([6, 0, 7]) + text_op(b"reverse", 1) + bytes([6, 7, 0, 1]),
    "beep": bytes([12, 7, 13]),
}

# --- the typed entry: window top, height, cursor row, column, mode; keys ---------
# Keys: a byte is the ordinary key of its code, 0 is Enter, 0xF0-0xFF are
# Left Right Home End Ctrl+Left Ctrl+Right Ctrl+End Del Ins F1 Up Down PgUp
# PgDn F12 Alt+X.
LEFT, RIGHT, HOME, END, CTRL_LEFT, CTRL_RIGHT, CTRL_END, DEL, INS = range(0xF0, 0xF9)
F1, UP = 0xF9, 0xFA
ENTER = 0


def entry(keys, top=2, height=22, row=22, column=0, mode=0):
    """Header for rows top..top+height, cursor (top+row, column+1)."""
    return bytes([top - 1, height, row, column, mode]) + bytes(keys)


ENTRIES = {
    "plain-text": entry(b"abc" + bytes([ENTER]), mode=1),
    "refused-then-taken": entry(b"A,B" + bytes([ENTER]) + b"ok" + bytes([ENTER]), mode=1),
    "quoted": entry(b"\"a,b\"" + bytes([ENTER]), mode=1),
    "whole-numbers": entry(b"2.5" + bytes([ENTER]), mode=2),
    "overflow": entry(b"40000" + bytes([ENTER]) + b"&HFF" + bytes([ENTER]), mode=14),
    "editing-keys": entry(b"hello world" + bytes([CTRL_LEFT, INS]) + b"big " +
                          bytes([HOME, DEL, END, 8, LEFT, RIGHT, CTRL_RIGHT, CTRL_END]) +
                          b"\x09x\x1b" + b"again" + bytes([F1, UP, ENTER])),
    "full-entry": entry(b"x" * 260 + bytes([ENTER]), row=21, column=70),
    "ctrl-c": entry(b"abc\x03"),
    "row-25": entry(b"y" * 90 + bytes([HOME]) + b"z" + bytes([ENTER]), row=23, column=40),
}

# Inputs that once made a target fail, by target: {"name": bytes}.
# --- the terminal's key bytes (first byte: 1 UTF-8, 0 the C locale) -------------

KEY_BYTES = {
    "letters": b"\x01abc\r",
    "cursor-keys": b"\x01\x1bOA\x1b[1;5D\x1b[3~\x1b[15;2~",
    "alt-keys": b"\x01\x1by\x1b \x1b\x7f\x1b\xc3\xa9",
    "lone-escapes": b"\x01\x1b\x1b\x1b[\x1bO",
    "cut-off": b"\x01\x1b[1;",
    "utf8": b"\x01\xc3\xa9\xcf\x80\xe4\xb8\xad\xc3",
    "invalid-utf8": b"\x01\xe9\xff\x80\xc0\xaf\xed\xa0\x80",
    "latin1-in-c": b"\x00\xe9\xe9\x1b\xe9",
    "controls": b"\x01\x1a\x0c\x00\x03",
    "reports": b"\x01\x1b[200~x\x1b[201~\x1b[<0;1;2M\x1b[?1;2c",
}

# --- the standard input of --batch (first byte: the format, 0 text 1 CSV 2 TSV
# 3 JSON 4 value) --------------------------------------------------------------

BATCHES = {
    "tables": b"\x01--table 1\n--unit in --amount 12 --to ft --to m\n--table kg --rates\n",
    "every-table": b"\x00--table all\n--table ALL --rates\n",
    "find": b"\x03--find in\n--find xyz\n--table TIME --rates --to MIN\n",
    "quotes": b"\x02--table 'MASS !!'\n--unit \"mile, st\" --to \"in\"\n--unit a\\ b\n--to 'open\n",
    "comments-and-blanks": b"\x04\n  \n# note\n--unit ft --to in --precision double\r\n",
    "refused": b"\x01--format csv\n--table BROKEN\n--find x\n--line 2\n--table 1 --line 99\n",
    "nul-byte": b"\x03--find a\x00b\n--table EMPTY\n",
}

FINDINGS = {}

SEEDS = {
    "fuzz_catalogue_reader": CATALOGUES,
    "fuzz_catalogue_check": CHECKS,
    "fuzz_table": TABLES,
    "fuzz_table_command": COMMANDS,
    "fuzz_batch": BATCHES,
    "fuzz_convert_number": {f"n{i:02d}": n for i, n in enumerate(NUMBERS)},
    "fuzz_number_format": FORMATS,
    "fuzz_screen": SCREENS,
    "fuzz_line_entry": ENTRIES,
    "fuzz_key_decoder": KEY_BYTES,
}


def write(target, prefix, name, data):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, f"{prefix}-{name}"), "wb") as f:
        f.write(data)


def main():
    for target, seeds in SEEDS.items():
        for name, data in seeds.items():
            write(target, "seed", name, data)
    for target, findings in FINDINGS.items():
        for name, data in findings.items():
            write(target, "finding", name, data)


if __name__ == "__main__":
    main()
