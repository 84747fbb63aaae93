"""A catalogue whose texts hold control codes, on a real terminal: a tab, a
vertical tab, a form feed, the cursor codes 28 to 31, a bell, a carriage
return and line feed in a quoted name, and a whole escape sequence (clear
the screen, move the cursor home). Every such byte shows as its code page
437 glyph on the category list and in the table; the list's box and the
table's rows stay in their columns, the screen is not cleared, and the
program's own screens go on as usual."""

import tmux_driver as e2e

BAR = "\u2551"
NAME = "TAB\tVT\x0bFF\f"
NAME_GLYPHS = "TAB\u25cbVT\u2642FF\u2640"
SYMBOL_GLYPHS = "s\u221f\u2194"

CATALOGUE = (
    b"TAB\tVT\x0bFF\x0c, s\x1c\x1d\r\n"
    b"metre, s\x1c\x1d, 1\r\n"
    b"form\x0cfeed, \x1e\x1f, 2\r\n"
    b"\"line\r\nbreak\", lb, 4\r\n"
    b"esc\x1b[2J\x1b[H\x07, e, 8\r\n"
    b"///\r\n"
    b"MASS, kg\r\n"
    b"kilogram, kg, 1\r\n"
    b"///\r\n")


def test(run):
    rows = run.open_list()
    field = NAME_GLYPHS + "." * (47 - 10 - 3) + SYMBOL_GLYPHS
    row = " " * 9 + BAR + "  1 " + BAR + " " + field + " " + BAR + " 1  " + BAR
    assert row in rows, "the category row:\n" + run.framed_screen()
    assert (" " * 9 + BAR + "  2 " + BAR + " MASS") in "\n".join(rows), run.framed_screen()
    run.choose("1", echoed=True)
    rows = run.wait_for("Scroll       Space Bar")
    text = "\n".join(rows)
    assert "A table of units for: " + NAME_GLYPHS + "  [e.g., " + SYMBOL_GLYPHS + "]..." in text, \
        run.framed_screen()
    # The header survived the form feeds and the escape sequence.
    assert "These are EQUIVALENT MEASURES:" in text, run.framed_screen()
    lines = [r for r in rows if r.startswith(" " + BAR + "  ") or r.startswith(" \u2192  ")]
    wanted = ["x metre", "x form\u2640feed", "x line\u266a\u25d9break", "x esc\u2190[2J\u2190[H\u2022"]
    assert len(lines) == 4, run.framed_screen()
    for line, name in zip(lines, wanted):
        assert name in line, run.framed_screen()
        assert len(line) == 79 and line[-1] in (BAR, "\u2190"), run.framed_screen()
    run.leave()


if __name__ == "__main__":
    e2e.main(test, catalogue=CATALOGUE)
