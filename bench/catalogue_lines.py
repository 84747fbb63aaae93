"""The lines of every table of a catalogue file, as the benchmarks need them.

Reads the file by the item rules of the catalogue format (string items,
quoted or not, number items ended by a comma, a line end or a blank), keeps
the first 76 categories, and resolves alias categories (those whose example
symbol belongs to an earlier category) to the units they show.

Python 3 standard library only.
"""

from dataclasses import dataclass, field
import re

END_MARK = "///"
MAX_CATEGORIES = 76
CTRL_Z = 26


@dataclass
class Unit:
    name: str
    symbol: str
    value: float


@dataclass
class Category:
    number: int
    name: str
    example: str
    units: list = field(default_factory=list)  # its own units
    shown: list = field(default_factory=list)  # the units its table shows


class _Items:
    """The item reader: bytes in, string and number items out."""

    def __init__(self, data):
        end = data.find(bytes([CTRL_Z]))
        self.data = (data if end < 0 else data[:end]).replace(b"\0", b"")
        self.pos = 0

    def at_end(self):
        return self.pos >= len(self.data)

    def _skip_blanks(self):
        while not self.at_end() and self.data[self.pos] == 0x20:
            self.pos += 1

    def _take_separator(self):
        self._skip_blanks()
        if self.at_end():
            return
        if self.data[self.pos] == ord(","):
            self.pos += 1
        elif self.data[self.pos] == 13:
            self.pos += 1
            if not self.at_end() and self.data[self.pos] == 10:
                self.pos += 1

    def _until_end_of_item(self, blank_ends):
        text = bytearray()
        while not self.at_end():
            c = self.data[self.pos]
            self.pos += 1
            if c == ord(","):
                break
            if c == 13:
                if not self.at_end() and self.data[self.pos] == 10:
                    self.pos += 1
                break
            if blank_ends and c == 0x20:
                self._take_separator()
                break
            if c == 10:
                if not self.at_end() and self.data[self.pos] == 13:
                    self.pos += 1
                if not blank_ends:
                    continue
            text.append(c)
        return bytes(text)

    def string(self):
        self._skip_blanks()
        if self.at_end():
            raise ValueError("item past the end of the file")
        if self.data[self.pos] == ord('"'):
            close = self.data.find(b'"', self.pos + 1)
            close = len(self.data) if close < 0 else close
            text = self.data[self.pos + 1:close]
            self.pos = close
            if not self.at_end():
                self.pos += 1
                self._take_separator()
            return text.decode("cp437")
        text = self._until_end_of_item(False).lstrip(b" \t").rstrip(b" ")
        if text.startswith(b'"'):
            text = text[1:].split(b'"', 1)[0]
        return text.decode("cp437")

    def number(self):
        self._skip_blanks()
        if self.at_end():
            raise ValueError("item past the end of the file")
        text = re.sub(rb"[ \t\r\n]", b"", self._until_end_of_item(True)).decode("ascii", "replace")
        match = re.match(r"[+-]?(\d+\.?\d*|\.\d+)([EeDd][+-]?\d+)?", text)
        if match is None:
            return 0.0
        return float(match.group(0).replace("D", "E").replace("d", "e"))


def read_catalogue(path):
    """The categories of the catalogue file at `path`, with the units each shows."""
    with open(path, "rb") as file:
        items = _Items(file.read())
    categories = []
    while not items.at_end() and len(categories) < MAX_CATEGORIES:
        category = Category(len(categories) + 1, items.string(), "")
        categories.append(category)
        if category.name == END_MARK or items.at_end():
            break
        category.example = items.string()
        while not items.at_end():
            name = items.string()
            if name == END_MARK or items.at_end():
                break
            symbol = items.string()
            category.units.append(Unit(name, symbol, items.number()))
    for category in categories:
        first = next(c for c in categories if c.example == category.example)
        category.shown = first.units
    return categories


def pages_to_end(lines, per_page=13):
    """Spaces that take a table of `lines` lines from its first pause to its end."""
    return lines // per_page
