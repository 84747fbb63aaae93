"""In a locale without UTF-8 the box glyphs and arrows fall back to plain
characters, every other glyph to a one-cell ASCII stand-in chosen for its
meaning (never '?'), and nothing but ASCII reaches the terminal."""

import re

import expected_table as x
import tmux_driver as e2e

PLAIN = str.maketrans({x.V: "|", x.H: "=", x.RIGHT_ARROW: ">", x.LEFT_ARROW: "<",
                       **{c: "+" for c in "\u2554\u2557\u255a\u255d\u2566\u2569"}})


def test(run):
    rows = run.wait_for("Data file:")
    assert rows[0].startswith("+" + "=" * 16 + "   T o v a k !"), rows[0]
    assert rows[0].endswith("=+"), rows[0]
    assert rows.count("+" + "=" * 78 + "+") == 2, rows  # the intro page's box
    assert sum(r.startswith("| ") and r.endswith(" |") for r in rows) == 2, rows
    assert all(ch.isascii() for ch in run.text()), run.framed_screen()
    assert run.reverse_map(1) == "R" * 80

    rows = run.open_exit_box()
    assert any("+====" in r and r.rstrip().endswith("+") for r in rows), rows
    run.confirm_exit()


def test_table(run):
    """A table's rules, borders and the arrows of the marked line."""
    run.open_table("1")
    table = x.Table(x.read_catalogue(e2e.SMALL_CATALOGUE).categories[0], chosen=1)
    expected = x.table_pause_rows(table, table.line_count(), ended=True)
    # the top border, the lines and the bottom border
    rows = x.wait_rows(run, {r: expected[r].translate(PLAIN) for r in range(18, 24)})
    assert rows[19].startswith(" >  1 |") and rows[19].endswith("m <"), rows[19]
    assert all(ch.isascii() for ch in run.text()), run.framed_screen()


# The glyphs of the standard catalogue, in code page 437: micro, square,
# degree, middle dot, Omega, A with ring; a table of them, as ASCII.
GLYPHS = (
    b"LENGTH, m\r\n"
    b"metre, m, 1\r\n"
    b"micrometre, \xe6m, 1E-6\r\n"
    b"\x8fngstr\x94m, \x8f, 1E-10\r\n"
    b"///\r\n"
    b"AREA, m\xfd\r\n"
    b"square metre, m\xfd, 1\r\n"
    b"///\r\n"
    b"ANGLE, \xf8\r\n"
    b"degree, \xf8, 1\r\n"
    b"///\r\n"
    b"TORQUE, N\xfam\r\n"
    b"newton metre, N\xfam, 1\r\n"
    b"///\r\n"
    b"RESISTANCE, \xea\r\n"
    b"ohm, \xea, 1\r\n"
    b"///\r\n"
)


def test_stand_ins(run):
    """The intro page's pi, micro and Omega, then the catalogue's glyphs in
    the chooser and in a table."""
    rows = run.wait_for("Data file:")
    assert rows[9].startswith("| p      +++++++++"), rows[9]
    assert rows[10].startswith("|    u   +++++++++"), rows[10]
    assert rows[10].endswith("+++++++++   O    |"), rows[10]
    rows = run.open_list()
    text = "\n".join(rows)
    for name, symbol in (("AREA", "m2"), ("ANGLE", "o"), ("TORQUE", "N.m"), ("RESISTANCE", "O")):
        assert re.search(name + r"\.+" + re.escape(symbol) + r" \|", text), run.framed_screen()
    assert "?" not in text, run.framed_screen()
    run.choose("1")
    rows = run.wait_for("Scroll       Space Bar")
    text = "\n".join(rows)
    for name, symbol in (("micrometre", "um"), ("Angstrom", "A")):
        assert re.search("x " + name + r"\.+" + symbol + r" \|", text), run.framed_screen()
    assert "?" not in text, run.framed_screen()
    assert all(ch.isascii() for ch in run.text()), run.framed_screen()


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE, locale="C")
    e2e.main(test_table, catalogue=e2e.SMALL_CATALOGUE, locale="C")
    e2e.main(test_stand_ins, catalogue=GLYPHS, locale="C")
