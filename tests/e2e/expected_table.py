"""What the screens and the table copies should hold, worked out here from a
catalogue file and the table's layout rules, without asking the program.

The end-to-end tests compare the terminal and the disk files against these.
Texts are code page 437 bytes where they go to a file, and str (the glyphs
a UTF-8 terminal shows) where they are compared with the screen.

    cat = read_catalogue(open("ZARADUZ", "rb").read())
    table = Table(cat.categories[6], chosen=7)           # category 7
    table.refit(line=3, amount=12, mode=MEASURES)         # the N command
    table.screen_line(3)      # the row as the screen shows it
    table.disk_copy()         # the bytes a disk file receives
"""

import os
import re
import struct
import time
from decimal import Decimal, ROUND_HALF_UP
from fractions import Fraction

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

END_MARK = b"///"
MAX_CATEGORIES = 76
MEASURES, RATES = 1, 2
LINES_PER_PAGE = 13
FIXED_ABOVE = 9.99999883788405e-06
FIXED_BELOW = 100000.0

# Screen glyphs.
V, H = "\u2551", "\u2550"                  # double vertical and horizontal rule
RIGHT_ARROW, LEFT_ARROW = "\u2192", "\u2190"
BAR_LEFT, BAR_RIGHT = "\u255e", "\u2561"

COLUMN_HEADING = " line       amount      unit name                                  symbol"
TABLE_TOP = "\u2554" + H * 4 + "\u2566" + H * 71 + "\u2557"
TABLE_BOTTOM = "\u255a" + H * 4 + "\u2569" + H * 71 + "\u255d"
LIST_TOP = "\u2554" + H * 4 + "\u2566" + H * 49 + "\u2566" + H * 4 + "\u2557"
LIST_BOTTOM = "\u255a" + H * 4 + "\u2569" + H * 49 + "\u2569" + H * 4 + "\u255d"

TABLE_CAPTION = "Press a key:  <SPACE> to scroll, <N>ew table, <P>rint, <C>ategory, E<X>it"
LIST_CAPTION = "<SPACE> to Scroll, or Enter a Category Number"


# --- the catalogue file ------------------------------------------------------

class Category:
    def __init__(self, name, symbol):
        self.name, self.symbol, self.units = name, symbol, []


class Catalogue:
    def __init__(self, categories):
        self.categories = categories


def _split_line(line):
    """The items of one line: commas outside double quotes separate them."""
    items, current, quoted = [], b"", False
    for byte in line:
        c = bytes([byte])
        if c == b'"':
            quoted = not quoted
        if c == b"," and not quoted:
            items.append(current)
            current = b""
        else:
            current += c
    items.append(current)
    return items


def _string_item(raw):
    text = raw.lstrip(b" \t").rstrip(b" ")
    if text.startswith(b'"'):
        return text[1:].split(b'"', 1)[0]
    return text


NOTATION = re.compile(r"(-?[0-9.]+(?:E[-+]?[0-9]+)?)((?:/[0-9.]+(?:E[-+]?[0-9]+)?)*)(@-?[0-9.]+(?:E[-+]?[0-9]+)?|/x)?")


class Unit:
    """A value in the notation of scales (F@O: common = F x (reading + O)),
    reciprocal units (F/x: common = F / amount) and exact fractions (N/D),
    worked out here exactly, with fractions."""

    def __init__(self, kind, factor, offset=Fraction(0)):
        self.kind, self.factor, self.offset = kind, factor, offset
        self.value = float(factor)

    def common(self, amount):
        amount = _exact(amount)
        if self.kind == "scale":
            return self.factor * (amount + self.offset)
        return self.factor / amount if self.kind == "reciprocal" else self.factor * amount

    def amount(self, common):
        common = _exact(common)
        if self.kind == "scale":
            return common / self.factor - self.offset
        return self.factor / common if self.kind == "reciprocal" else common / self.factor


def _exact(number):
    """A number as the decimal it stands for (the shortest that reads back)."""
    return number if isinstance(number, Fraction) else Fraction(Decimal(repr(float(number))))


def _number_item(raw):
    text = raw.strip(b" \t").replace(b"D", b"E").replace(b"d", b"e").decode("ascii")
    match = NOTATION.fullmatch(text)
    if match is None or not (match.group(2) or match.group(3)):
        return float(text)
    factor = Fraction(Decimal(match.group(1)))
    for divisor in match.group(2).split("/")[1:]:
        factor /= Fraction(Decimal(divisor))
    tail = match.group(3) or ""
    if tail == "/x":
        return Unit("reciprocal", factor)
    if tail.startswith("@"):
        return Unit("scale", factor, Fraction(Decimal(tail[1:])))
    return Unit("proportional", factor)


def read_catalogue(data):
    """Reads a well-formed catalogue (one heading or one unit per line, CR LF
    line ends); anything else makes the test fail here, not later."""
    data = data.split(b"\x1a", 1)[0]
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    items = [item for line in lines for item in _split_line(line)]
    categories, pos = [], 0
    while pos < len(items) and len(categories) < MAX_CATEGORIES:
        category = Category(_string_item(items[pos]), _string_item(items[pos + 1]))
        pos += 2
        while _string_item(items[pos]) != END_MARK:
            name, symbol = _string_item(items[pos]), _string_item(items[pos + 1])
            category.units.append((name, symbol, _number_item(items[pos + 2])))
            pos += 3
        pos += 1
        categories.append(category)
    return Catalogue(categories)


# The catalogues that come with the program: the standard one, then its
# companions, each found by its name in the program's data directory.
SHIPPED_CATALOGUES = ("ZARADUZ", "SCIENCE", "HISTORIC", "TRADE")


def shipped_catalogue_bytes(name):
    with open(os.path.join(SOURCE_DIR, "data", name), "rb") as f:
        return f.read()


def standard_catalogue_bytes():
    return shipped_catalogue_bytes("ZARADUZ")


def page_lines(name):
    """The lines of a stored page (data/pages/<name>.txt) as the screen shows
    them, without the closing end mark."""
    with open(os.path.join(SOURCE_DIR, "data", "pages", name + ".txt"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    return lines[: lines.index("///")]


# --- number forms --------------------------------------------------------------

def to_single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def _sixteen_digits(x):
    """The value's exact decimal digits, cut (not rounded) to 16 significant."""
    d = abs(Decimal(x))
    if d == 0:
        return Decimal(0)
    sign, digits, exponent = d.as_tuple()
    if len(digits) > 16:
        exponent += len(digits) - 16
        digits = digits[:16]
    return Decimal((0, digits, exponent))


def fixed_form(x):
    """" ######.###### " (a negative value's sign takes a digit's place)."""
    value = _sixteen_digits(x).quantize(Decimal("0.000001"), rounding=ROUND_HALF_UP)
    if x < 0:
        value = -value
    return " " + f"{value:13.6f}" + " "


def exponent_form(x):
    """"##.######^^^^^ " for a value that is not negative."""
    value = _sixteen_digits(x)
    if value == 0:
        return " 0.000000E+000 "
    power = value.adjusted()
    mantissa = value.scaleb(-power).quantize(Decimal("1.000000"), rounding=ROUND_HALF_UP)
    if mantissa >= 10:
        mantissa, power = (mantissa / 10).quantize(Decimal("1.000000")), power + 1
    return f" {mantissa:.6f}E{'+' if power >= 0 else '-'}{abs(power):03d} "


def amount_form(amount):
    """The 15 characters of a table amount (chosen on the double, printed in
    single precision)."""
    single = to_single(amount)
    if amount == 0 or FIXED_ABOVE < abs(amount) < FIXED_BELOW:
        return fixed_form(single)
    return exponent_form(single)


NO_RATE = "       no rate "  # a line of a table of rates whose unit has no rate


def line_number_form(n):
    return f" {n:2d} " if n < 100 else f" %{n} "


def free_form(n):
    return f" {n} " if n >= 0 else f"{n} "


def centre(text, width, fill):
    left = round((width - len(text)) / 2)  # halves to the even neighbour
    text = fill * left + text
    return text + fill * (width - len(text))


def status_bar(caption):
    return BAR_LEFT + centre(" " + caption + " ", 78, H) + BAR_RIGHT


# --- a table -----------------------------------------------------------------------

def glyphs(text):
    return text.decode("cp437")


class Table:
    """One category's table: its lines and the state the N command sets."""

    def __init__(self, category, chosen, heading=None):
        self.category = category
        self.heading = heading or category  # the entry the title names
        self.chosen = chosen
        self.mode = MEASURES
        self.basis_total = 1.0
        self.basis_line = self.example_line()
        # A table of readings first shows 0 on its basis line when that is a scale.
        basis = self.unit(self.basis_line) if self.basis_line else None
        if self.readings() and isinstance(basis, Unit) and basis.kind == "scale":
            self.basis_total = float(basis.common(Fraction(0)))

    def unit(self, n):
        """The value of line n: a float, or a Unit in the notation."""
        return self.category.units[n - 1][2]

    def readings(self):
        """True when the category holds a scale."""
        return any(isinstance(u, Unit) and u.kind == "scale" for _, _, u in self.category.units)

    def no_rate(self, n):
        """True when line n shows no rate in a table of rates."""
        value = self.unit(n)
        return self.mode == RATES and isinstance(value, Unit) and value.kind != "proportional"

    def example_line(self):
        """The last line whose symbol is the example symbol, or 0."""
        found = 0
        for n, (_, symbol, _) in enumerate(self.category.units, 1):
            if symbol == self.category.symbol:
                found = n
        return found

    def line_count(self):
        return len(self.category.units)

    def refit(self, line, amount, mode):
        """The new basis total of a completed new-table dialog."""
        value = self.unit(line)
        self.basis_line, self.mode = line, mode
        if isinstance(value, Unit) and value.kind != "proportional":
            self.basis_total = float(value.common(amount))
        else:
            value = value.value if isinstance(value, Unit) else value
            self.basis_total = amount / value if mode == RATES else value * amount

    def amount(self, n):
        value = self.unit(n)
        if isinstance(value, Unit) and value.kind != "proportional":
            return float(value.amount(self.basis_total))
        value = value.value if isinstance(value, Unit) else value
        return value * self.basis_total if self.mode == RATES else self.basis_total / value

    def amount_text(self, n):
        return NO_RATE if self.no_rate(n) else amount_form(self.amount(n))

    def name_field(self, n):
        name, symbol, _ = self.category.units[n - 1]
        prefix = b"per " if self.mode == RATES else b"x "
        full = prefix + name + b"." * 53
        if len(full) + len(symbol) > 128:
            return full[:55]
        return full[: 53 - len(symbol)] + b".." + symbol

    def title(self):
        return (b"A table of units for: " + self.heading.name + b"  [e.g., " +
                self.heading.symbol + b"]...")

    def mode_heading(self):
        if self.mode == RATES:
            return b"These are equivalent as  RATES  (each has  'per' )! :"
        return b"These are EQUIVALENT MEASURES:"

    def screen_line(self, n):
        """Row of line n as the screen shows it (from column 1)."""
        marked = n == self.basis_line
        return (" " + (RIGHT_ARROW if marked else V) + line_number_form(n) + V +
                self.amount_text(n) + glyphs(self.name_field(n)) +
                (" " + LEFT_ARROW if marked else " " + V))

    def channel_line(self, n):
        marked = n == self.basis_line
        return ((b">" if marked else b"|") + line_number_form(n).encode() + b":" +
                self.amount_text(n).encode() + self.name_field(n) +
                (b" <" if marked else b" :"))

    def head_screen_rows(self):
        """The eight header rows as the screen shows them."""
        return ["", "", glyphs(self.title()), "", glyphs(self.mode_heading()), "",
                " " + COLUMN_HEADING, " " + TABLE_TOP]

    def disk_copy(self):
        """The bytes a disk file receives from one whole showing."""
        rows = [b" ", b" ", self.title(), b" ", self.mode_heading(), b" ",
                COLUMN_HEADING.encode(), b"-" * 78]
        rows += [self.channel_line(n) for n in range(1, self.line_count() + 1)]
        rows.append(b"-" * 78)
        return b"".join(row + b"\r\n" for row in rows)


def list_row(p, category):
    """A row of the category list as the screen shows it."""
    name, symbol = glyphs(category.name), glyphs(category.symbol)
    field = name + "." * (47 - len(name) - len(symbol)) + symbol
    return (" " * 9 + V + line_number_form(p) + V + " " + field + " " + V +
            free_form(p).ljust(4) + V)


# --- whole screens -------------------------------------------------------------

BOX_ROW, BOX_COLUMN = 2, 50


def overlay(row, column, text):
    """The row with text written over it from the column on."""
    row = row.ljust(column - 1 + len(text))
    return row[: column - 1] + text + row[column - 1 + len(text):]


def title_bar():
    """Row 1 from the loading screen on: the title bar with "F1=Help"."""
    return overlay(status_bar("  T o v a k !    T o v a k !    T o v a k !  "), 70, "F1=Help")


def table_pause_rows(table, last_line, ended, first_line=1, with_head=True):
    """The rows 2 to 25 of the table screen at a pause, as {row: text}: the
    rows a showing printed from the bottom of the window rows 2 to 24 (the
    header, lines first_line to last_line, the bottom border when ended), the
    command box over them and the status bar. Rows whose left part is older
    than the showing map to None: only the box can be checked there."""
    printed = table.head_screen_rows() if with_head else []
    printed += [table.screen_line(n) for n in range(first_line, last_line + 1)]
    if ended:
        printed.append(" " + TABLE_BOTTOM)
    rows = {r: None for r in range(2, 24)}
    for r, text in zip(range(23, 1, -1), reversed(printed)):
        rows[r] = text
    box = page_lines("command_box")
    for k, line in enumerate(box):
        r = BOX_ROW + k
        rows[r] = None if rows[r] is None else overlay(rows[r], BOX_COLUMN, line)
    rows[24] = ""
    rows[25] = status_bar(TABLE_CAPTION)
    return {r: (t.rstrip() if t is not None else None) for r, t in rows.items()}


def assert_rows(screen, expected):
    """Compares the screen's rows with {row: text}; a None row only has to
    show the command box."""
    box = page_lines("command_box")
    problems = []
    for r, text in sorted(expected.items()):
        got = screen[r - 1]
        if text is None:
            k = r - BOX_ROW
            want = box[k] if 0 <= k < len(box) else None
            if want is not None and got[BOX_COLUMN - 1: BOX_COLUMN - 1 + len(want)] != want:
                problems.append(f"row {r}: no command box in {got!r}")
        elif got != text:
            problems.append(f"row {r}:\n  want {text!r}\n  got  {got!r}")
    if problems:
        raise AssertionError("\n".join(problems))


def wait_rows(run, expected, timeout=10.0):
    """Waits until the screen shows the rows {row: text} (see assert_rows),
    so that a screen still being drawn is not judged; fails with the
    differences of the last look. Gives the screen's rows."""
    deadline = time.monotonic() + timeout
    while True:
        rows = run.screen()
        try:
            assert_rows(rows, expected)
            return rows
        except AssertionError as error:
            if time.monotonic() > deadline:
                raise AssertionError(f"{error}\n{run.framed_screen()}") from None
        time.sleep(0.05)
