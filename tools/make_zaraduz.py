#!/usr/bin/env python3
"""Writes the shipped catalogues (the standard data/ZARADUZ and its
companions) from data/definitions.tsv.

The table is divided into catalogues by its "catalogue" rows; each catalogue
becomes the file of its name in data/. Every value is computed exactly (as a
fraction) from its definition and written with the fewest digits that still
read back as the nearest double. The catalogues' rules (lengths, symbols,
limits, the common unit first, the everyday units of data/everyday.tsv on the
first page of the standard catalogue) are checked first; any breach stops the
run with a message and writes nothing. The list of categories in
data/README.md, between its two marker lines, is written from the same table.

    python3 tools/make_zaraduz.py            # rewrite the catalogues and the list
    python3 tools/make_zaraduz.py --check    # fail if any of them is stale
    python3 tools/make_zaraduz.py --data-dir DIR

Python 3 standard library only.
"""

import argparse
import re
import sys
from dataclasses import dataclass, field
from decimal import Decimal
from fractions import Fraction
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "data"
DEFINITIONS = DATA / "definitions.tsv"
EVERYDAY = DATA / "everyday.tsv"
README = DATA / "README.md"
STANDARD = "ZARADUZ"
LIST_BEGIN = "<!-- categories: written by tools/make_zaraduz.py -->"
LIST_END = "<!-- end of categories -->"

END_MARK = "///"
MAX_CATEGORIES = 76
MAX_ENTRIES = 1199  # unit entries and end marks together
TITLE_ROOM = 45  # name + example symbol: the table's title then fits 80 columns
FIELD_ROOM = 48  # unit name + symbol, leaving room for "per " and one dot
FIRST_PAGE = 13  # lines of a table before its first pause
# Symbols of one category may differ only in letter case where they are the
# two SI prefixes that share a letter: milli and mega, pico and peta, and so on.
PREFIX_PAIRS = [{"m", "M"}, {"p", "P"}, {"z", "Z"}, {"y", "Y"}]
COLUMNS = ["kind", "category", "id", "name", "symbol", "definition", "source"]


class DefinitionError(Exception):
    """A fault in the table of definitions."""


@dataclass
class Unit:
    line: int
    category: str
    ident: str
    name: str
    symbol: str
    definition: str
    source: str
    value: Fraction = None
    kind: str = "proportional"  # or "scale" (FACTOR @ OFFSET), "reciprocal" (FACTOR / x)
    offset: Fraction = None
    factor_text: str = ""  # the factor's part of the definition
    offset_text: str = ""


@dataclass
class Catalogue:
    line: int
    name: str
    description: str
    headings: list = field(default_factory=list)


@dataclass
class Heading:
    line: int
    kind: str
    name: str
    symbol: str
    units: list = field(default_factory=list)


def read_rows(path):
    """Yields (line number, columns) for each table row of the file."""
    header_seen = False
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not text.strip() or text.startswith("#"):
            continue
        columns = text.split("\t")
        if not header_seen:
            if columns != COLUMNS:
                raise DefinitionError(f"line {number}: expected the header {COLUMNS}")
            header_seen = True
            continue
        if len(columns) != len(COLUMNS):
            raise DefinitionError(f"line {number}: {len(columns)} columns, expected {len(COLUMNS)}")
        yield number, columns


def read_table(path):
    """Reads the catalogues, each with its headings and their units, in file
    order."""
    catalogues = []
    headings = []
    for number, (kind, category, ident, name, symbol, definition, source) in read_rows(path):
        if kind == "catalogue":
            if not re.fullmatch(r"[A-Z][A-Z0-9]{0,7}", category):
                raise DefinitionError(f"line {number}: a catalogue's name is 1 to 8 capitals or digits")
            if any(c.name == category for c in catalogues):
                raise DefinitionError(f"line {number}: catalogue {category} named twice")
            catalogues.append(Catalogue(number, category, source))
            headings = catalogues[-1].headings
        elif not catalogues:
            raise DefinitionError(f"line {number}: a row before the first catalogue row")
        elif kind in ("category", "alias"):
            headings.append(Heading(number, kind, category, symbol))
        elif kind == "unit":
            if not headings or headings[-1].name != category:
                raise DefinitionError(
                    f"line {number}: unit {ident} is not under its heading {category!r}")
            unit = Unit(number, category, ident, name, symbol, definition, source)
            split_kind(unit)
            headings[-1].units.append(unit)
        else:
            raise DefinitionError(f"line {number}: unknown kind {kind!r}")
    if not catalogues or catalogues[0].name != STANDARD:
        raise DefinitionError(f"the first catalogue of the table must be {STANDARD}")
    return catalogues


RECIPROCAL = re.compile(r"(.*\S)\s*/\s*x\s*")


def split_kind(unit):
    """A definition "FACTOR @ OFFSET" is an offset scale (common = FACTOR x
    (reading + OFFSET)), one "FACTOR / x" a reciprocal unit (common = FACTOR /
    amount); any other a proportional unit, the factor the whole of it."""
    unit.factor_text = unit.definition
    if "@" in unit.definition:
        unit.kind = "scale"
        unit.factor_text, _, unit.offset_text = unit.definition.partition("@")
        if "@" in unit.offset_text:
            raise DefinitionError(f"line {unit.line} ({unit.ident}): two '@' in its definition")
    elif (match := RECIPROCAL.fullmatch(unit.definition)) is not None:
        unit.kind = "reciprocal"
        unit.factor_text = match.group(1)


TOKEN = re.compile(r"\s*(?:(\d+(?:\.\d*)?(?:[eE][+-]?\d+)?)|([A-Za-z_][A-Za-z0-9_]*)|(\S))")


def tokenize(text):
    """Splits a definition into numbers, names and operator characters."""
    tokens, pos = [], 0
    while pos < len(text):
        match = TOKEN.match(text, pos)
        if not match or match.end() == pos:
            break
        number, name, char = match.groups()
        if number is not None:
            tokens.append(("num", Fraction(Decimal(number))))
        elif name is not None:
            tokens.append(("name", name))
        elif char is not None:
            tokens.append(("op", char))
        pos = match.end()
    return tokens


class Evaluator:
    """Exact values of the units' definitions, resolved on demand."""

    def __init__(self, units):
        self.units = units
        self.busy = set()

    def value(self, ident):
        """The exact size of unit `ident`, evaluating its definition once."""
        unit = self.units.get(ident)
        if unit is None:
            raise DefinitionError(f"unknown unit id {ident!r}")
        if unit.value is None:
            if ident in self.busy:
                raise DefinitionError(f"line {unit.line}: {ident} is defined in terms of itself")
            self.busy.add(ident)
            try:
                unit.value = self.expression(unit.factor_text)
                if unit.kind == "scale":
                    unit.offset = self.expression(unit.offset_text)
            except DefinitionError as error:
                raise DefinitionError(f"line {unit.line} ({ident}): {error}") from None
            self.busy.discard(ident)
        return unit.value

    def expression(self, text):
        """The exact value of a whole definition."""
        self.tokens, self.pos = tokenize(text), 0
        result = self.sum()
        if self.pos != len(self.tokens):
            raise DefinitionError(f"unexpected {self.tokens[self.pos][1]!r} in {text!r}")
        return result

    def peek(self):
        """The next token, or (None, None) at the end."""
        return self.tokens[self.pos] if self.pos < len(self.tokens) else (None, None)

    def take_op(self, chars):
        """Takes the next token when it is one of the operators `chars`."""
        kind, text = self.peek()
        if kind == "op" and text in chars:
            self.pos += 1
            return text
        return None

    def sum(self):
        """sum := product { (+|-) product }"""
        result = self.product()
        while (op := self.take_op("+-")) is not None:
            right = self.product()
            result = result + right if op == "+" else result - right
        return result

    def product(self):
        """product := signed { (*|/) signed }"""
        result = self.signed()
        while (op := self.take_op("*/")) is not None:
            right = self.signed()
            if op == "/" and right == 0:
                raise DefinitionError("division by zero")
            result = result * right if op == "*" else result / right
        return result

    def signed(self):
        """signed := (-|+) signed | power, so -2^2 is -(2^2)"""
        if self.take_op("-") is not None:
            return -self.signed()
        if self.take_op("+") is not None:
            return self.signed()
        return self.power()

    def power(self):
        """power := primary [ ^ [-] whole number ]"""
        base = self.primary()
        if self.take_op("^") is None:
            return base
        sign = -1 if self.take_op("-") is not None else 1
        kind, exponent = self.peek()
        if kind != "num" or exponent.denominator != 1:
            raise DefinitionError("a power needs a whole-number exponent")
        self.pos += 1
        return base ** (sign * int(exponent))

    def primary(self):
        """primary := number | id | ( sum )"""
        kind, text = self.peek()
        if kind == "num":
            self.pos += 1
            return text
        if kind == "name":
            self.pos += 1
            saved = (self.tokens, self.pos)
            result = self.value(text)
            self.tokens, self.pos = saved
            return result
        if self.take_op("(") is not None:
            result = self.sum()
            if self.take_op(")") is None:
                raise DefinitionError("missing ')'")
            return result
        raise DefinitionError(f"unexpected {text!r}" if text is not None else "unexpected end")


def number_text(value):
    """The shortest decimal text that reads back as the double nearest to `value`."""
    nearest = float(value)
    digits = Decimal(repr(nearest))
    if Decimal("1E-4") <= digits < Decimal("1E15"):
        text = format(digits, "f")
        return text[:-2] if text.endswith(".0") else text
    sign, mantissa, exponent = digits.as_tuple()
    figures = "".join(map(str, mantissa)).rstrip("0") or "0"
    power = exponent + len(mantissa) - 1
    body = figures[0] + ("." + figures[1:] if len(figures) > 1 else "")
    return f"{body}E{power:+d}"


def signed_text(value):
    """number_text for a value of either sign."""
    if value == 0:
        return "0"
    return "-" + number_text(-value) if value < 0 else number_text(value)


def factor_text(value, where):
    """A factor as the catalogue writes it: its shortest decimal when that is
    exact, else the exact fraction N/D (both parts whole numbers a double
    holds exactly), so that a scale's readings convert with one rounding."""
    text = signed_text(value)
    if Fraction(Decimal(text)) == value:
        return text
    if max(abs(value.numerator), value.denominator) > 2**53:
        raise DefinitionError(f"{where}: factor {value} is no decimal and too long as a fraction")
    return f"{value.numerator}/{value.denominator}"


def value_text(unit, where):
    """The value item of a unit: its factor, and for a scale "@" and its
    offset (an exact decimal), for a reciprocal unit "/x"."""
    if unit.kind == "proportional":
        return number_text(unit.value)
    text = factor_text(unit.value, where)
    if unit.kind == "reciprocal":
        return text + "/x"
    offset = signed_text(unit.offset)
    if Fraction(Decimal(offset)) != unit.offset:
        raise DefinitionError(f"{where}: offset {unit.offset} is not an exact decimal")
    return text + "@" + offset


def cp437(text, where):
    """The text as code page 437 bytes, refusing what the catalogue cannot hold."""
    if text != text.strip() or not text:
        raise DefinitionError(f"{where}: empty or blanks around {text!r}")
    if '"' in text or any(ord(c) < 32 for c in text):
        raise DefinitionError(f"{where}: a double quote or control character in {text!r}")
    try:
        return text.encode("cp437")
    except UnicodeEncodeError:
        raise DefinitionError(f"{where}: {text!r} has a character outside code page 437") from None


def item(data):
    """One item of a catalogue line, quoted when it holds a comma."""
    return b'"' + data + b'"' if b"," in data else data


def check_heading(heading, earlier_symbols):
    """The rules for a heading and its units; returns their encoded forms."""
    where = f"line {heading.line}"
    name, symbol = cp437(heading.name, where), cp437(heading.symbol, where)
    if name == END_MARK.encode():
        raise DefinitionError(f"{where}: a heading may not be the end mark")
    if len(name) + len(symbol) > TITLE_ROOM:
        raise DefinitionError(f"{where}: name and example symbol longer than {TITLE_ROOM}")
    if heading.kind == "alias":
        if heading.units or symbol not in earlier_symbols:
            raise DefinitionError(f"{where}: an alias has no units and an earlier example symbol")
        return name, symbol, []
    if symbol in earlier_symbols:
        raise DefinitionError(
            f"{where}: example symbol {heading.symbol!r} already used; make it an alias")
    return name, symbol, check_units(heading, symbol)


def check_unit(unit, example):
    """The rules for one unit; returns its encoded name, symbol and value text."""
    where = f"line {unit.line} ({unit.ident})"
    name, symbol = cp437(unit.name, where), cp437(unit.symbol, where)
    if name == END_MARK.encode():
        raise DefinitionError(f"{where}: a unit may not be named as the end mark")
    if len(name) + len(symbol) > FIELD_ROOM:
        raise DefinitionError(f"{where}: name and symbol longer than {FIELD_ROOM}")
    if unit.value == 0 or (unit.value < 0 and unit.kind != "scale"):
        raise DefinitionError(f"{where}: value {unit.value} is not greater than zero")
    if symbol == example and unit.kind == "proportional" and unit.value != 1:
        raise DefinitionError(f"{where}: the example unit must have the value 1")
    return name, symbol, value_text(unit, where).encode("ascii")


def check_units(heading, example):
    """The rules across one category's units; returns their encoded forms."""
    encoded = [check_unit(unit, example) for unit in heading.units]
    symbols = [symbol for _, symbol, _ in encoded]
    repeated = {s for s in symbols if symbols.count(s) > 1}
    if repeated:
        raise DefinitionError(
            f"line {heading.line}: symbols used twice in {heading.name}: {repeated}")
    if example not in symbols:
        raise DefinitionError(
            f"line {heading.line}: no unit of {heading.name} has the example symbol")
    first = heading.units[0]
    if first.kind != "proportional" or first.value != 1:
        raise DefinitionError(
            f"line {heading.line}: the common unit of {heading.name} (value 1) must be its first line")
    example_unit = heading.units[symbols.index(example)]
    readings = any(u.kind == "scale" for u in heading.units)
    if symbols[0] != example and not (readings and example_unit.kind == "scale"):
        raise DefinitionError(
            f"line {heading.line}: the example unit of {heading.name} must be its first line"
            f" (or, in a category of readings, a scale)")
    check_letter_case(heading, symbols)
    return encoded


def prefix_forms(one, other):
    """True when two symbols differ only in a leading SI prefix that shares
    its letter with another prefix (mm and Mm, pV and PV)."""
    return one[1:] == other[1:] and {chr(one[0]), chr(other[0])} in PREFIX_PAIRS


def check_letter_case(heading, symbols):
    """No two symbols of one category that differ only in letter case (m(e)
    beside M(E)), but for the SI prefix forms."""
    seen = {}
    for symbol in symbols:
        twin = seen.setdefault(symbol.lower(), symbol)
        if twin != symbol and not prefix_forms(twin, symbol):
            raise DefinitionError(
                f"line {heading.line}: symbols {twin.decode('cp437')!r} and"
                f" {symbol.decode('cp437')!r} of {heading.name} differ only in letter case")


def evaluate(catalogues):
    """Computes the value of every unit of every catalogue: a definition may
    use the units of any catalogue of the table."""
    units = {}
    for catalogue in catalogues:
        for heading in catalogue.headings:
            for unit in heading.units:
                if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", unit.ident) or unit.ident in units:
                    raise DefinitionError(f"line {unit.line}: bad or repeated id {unit.ident!r}")
                units[unit.ident] = unit
    evaluator = Evaluator(units)
    for ident in units:
        evaluator.value(ident)


def build_all(catalogues, everyday=None):
    """The bytes of each catalogue file by name, after every rule has been
    checked. A symbol means one unit in all the catalogues together."""
    evaluate(catalogues)
    meanings = {}
    files = {}
    for catalogue in catalogues:
        files[catalogue.name] = build_catalogue(catalogue.headings, meanings)
    if everyday is not None:
        check_everyday(catalogues[0].headings, everyday)
    return files


def build_catalogue(headings, meanings=None):
    """The bytes of one catalogue file, after every rule has been checked;
    the values must have been computed."""
    if meanings is None:
        meanings = {}
    check_limits(headings)
    lines, symbols = [], set()
    for heading in headings:
        name, symbol, encoded = check_heading(heading, symbols)
        symbols.add(symbol)
        check_meanings(heading, encoded, meanings)
        lines.append(item(name) + b"," + item(symbol))
        lines.extend(item(n) + b"," + item(s) + b"," + v for n, s, v in encoded)
        lines.append(END_MARK.encode())
    return b"".join(line + b"\r\n" for line in lines)


def read_everyday(path):
    """The everyday units of each category of the standard catalogue: rows of
    a category's name and its units' symbols, tab-separated."""
    everyday = {}
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not text.strip() or text.startswith("#"):
            continue
        name, *symbols = text.split("\t")
        if name in everyday or not symbols:
            raise DefinitionError(f"{path.name} line {number}: {name!r} twice or without units")
        everyday[name] = symbols
    return everyday


def check_everyday(headings, everyday):
    """Every category of the standard catalogue names its everyday units, and
    all of them stand on the first page of its table."""
    categories = {h.name: h for h in headings if h.kind == "category"}
    for name in everyday:
        if name not in categories:
            raise DefinitionError(f"everyday units listed for {name!r}, which is no category")
    for name, heading in categories.items():
        if name not in everyday:
            raise DefinitionError(f"line {heading.line}: no everyday units listed for {name}")
        first = [u.symbol for u in heading.units[:FIRST_PAGE]]
        late = [s for s in everyday[name] if s not in first]
        if late:
            raise DefinitionError(
                f"line {heading.line}: everyday units of {name} not among its first"
                f" {FIRST_PAGE} lines: {', '.join(late)}")


def check_meanings(heading, encoded, meanings):
    """One symbol, one unit: a symbol met again in a later category must name
    the same unit there (the same unit name), so that a reader who knows a
    symbol from one table is never shown another unit under it. A unit that
    would share a better-known unit's symbol takes a qualified one instead,
    as "rad (dose)" beside the radian's "rad"."""
    for unit, (name, symbol, _) in zip(heading.units, encoded):
        earlier = meanings.setdefault(symbol, (name, heading.name, unit.line))
        if earlier[0] != name:
            raise DefinitionError(
                f"line {unit.line} ({unit.ident}): symbol {unit.symbol!r} already means"
                f" {earlier[0].decode('cp437')!r} in {earlier[1]} (line {earlier[2]});"
                f" qualify the symbol")


def check_limits(headings):
    """The catalogue's limits on categories and unit-table entries."""
    entries = sum(len(h.units) + 1 for h in headings)
    if len(headings) > MAX_CATEGORIES:
        raise DefinitionError(f"{len(headings)} categories, at most {MAX_CATEGORIES} are read")
    if entries > MAX_ENTRIES:
        raise DefinitionError(f"{entries} units and end marks, at most {MAX_ENTRIES} fit")


def counted(count, one, many):
    """'1 alias', '5 aliases': the count with the word in its number."""
    return f"{count} {one if count == 1 else many}"


def catalogue_lists(catalogues):
    """The lists of the categories of every catalogue, each under a heading
    with its name and what it holds."""
    parts = []
    for catalogue in catalogues:
        parts.append(f"### {catalogue.name}: {catalogue.description}\n\n"
                     + category_list(catalogue.headings))
    return "\n".join(parts)


NOT_SOURCES = {"composed from its units", "SI prefix", "SI coherent unit"}


def sources(heading):
    """The documents a category's units rest on, each named once in the order
    met: a unit's source without its remarks in parentheses (but for a year)
    and without the kind of unit after the document's name."""
    found = []
    for unit in heading.units:
        text, before = unit.source, None
        while text != before:  # innermost remarks first: "(Btu (IT) per W·h)"
            before, text = text, re.sub(r"\s*\((?!\d{4}\))[^()]*\)", "", text)
        for part in text.split(";"):
            part = re.sub(r",\s*(base unit|derived unit|defining constant)$", "", part.strip())
            if part and part not in NOT_SOURCES and part not in found:
                found.append(part)
    return "; ".join(found) or "composed from its units"


def category_list(headings):
    """The Markdown table of the categories: number, name, common unit,
    number of units and the sources of its units (an alias names the
    category whose units it shows)."""
    rows = ["| No. | Category | Example symbol | Common unit | Units | Sources |",
            "| ---: | --- | --- | --- | ---: | --- |"]
    shown = {}
    for number, heading in enumerate(headings, 1):
        if heading.kind == "alias":
            source = shown[heading.symbol]
            rows.append(f"| {number} | {heading.name} | {heading.symbol} | alias of {source.name} | | |")
            continue
        shown[heading.symbol] = heading
        common = heading.units[0]
        rows.append(f"| {number} | {heading.name} | {heading.symbol} | {common.name}"
                    f" | {len(heading.units)} | {sources(heading)} |")
    units = sum(len(h.units) for h in headings)
    categories = sum(h.kind == "category" for h in headings)
    rows.append("")
    rows.append(f"{counted(categories, 'category', 'categories')} and"
                f" {counted(len(headings) - categories, 'alias', 'aliases')}"
                f" ({len(headings)} of the {MAX_CATEGORIES} headings);"
                f" {counted(units, 'unit', 'units')} and"
                f" {counted(len(headings), 'end mark', 'end marks')}"
                f" ({units + len(headings)} of the {MAX_ENTRIES} lines).")
    return "\n".join(rows) + "\n"


def with_list(readme, listing):
    """The text of data/README.md with its list of categories replaced."""
    begin, end = readme.find(LIST_BEGIN), readme.find(LIST_END)
    if begin < 0 or end < begin:
        raise DefinitionError(f"{README.name} lacks the lines {LIST_BEGIN} and {LIST_END}")
    return readme[:begin + len(LIST_BEGIN)] + "\n" + listing + readme[end:]


def main(argv):
    """Writes or checks the catalogue; returns the exit status."""
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--definitions", type=Path, default=DEFINITIONS)
    parser.add_argument("--everyday", type=Path, default=EVERYDAY)
    parser.add_argument("--data-dir", type=Path, default=DATA,
                        help="where the catalogue files are written")
    parser.add_argument("--check", action="store_true",
                        help="compare with the files instead of writing them")
    parser.add_argument("--readme", type=Path, default=README)
    options = parser.parse_args(argv)
    try:
        catalogues = read_table(options.definitions)
        files = build_all(catalogues, read_everyday(options.everyday))
        readme = options.readme.read_text(encoding="utf-8")
        documented = with_list(readme, catalogue_lists(catalogues))
    except DefinitionError as error:
        print(f"{options.definitions}: {error}", file=sys.stderr)
        return 2
    summary = ", ".join(f"{c.name} ({len(c.headings)} headings,"
                        f" {sum(len(h.units) for h in c.headings)} units)" for c in catalogues)
    outputs = {options.data_dir / name: data for name, data in files.items()}
    if options.check:
        stale = [path for path, data in outputs.items()
                 if not (path.exists() and path.read_bytes() == data)]
        if documented != readme:
            stale.append(options.readme)
        for path in stale:
            print(f"{path} is not what {options.definitions.name} gives;"
                  f" run {Path(__file__).name}", file=sys.stderr)
        if stale:
            return 1
        print(f"up to date: {summary}")
        return 0
    for path, data in outputs.items():
        path.write_bytes(data)
    options.readme.write_text(documented, encoding="utf-8")
    print(f"wrote {summary} and the list in {options.readme.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
