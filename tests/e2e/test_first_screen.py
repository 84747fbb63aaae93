"""The first screen as a terminal shows it: glyphs, reverse bars, F1 help,
then a table with its arrows, and the way out through the exit box."""

import tmux_driver as e2e

BAR_LEFT, BAR_RIGHT, RULE = "\u255e", "\u2561", "\u2550"


def check_first_screen(run):
    rows = run.wait_for("Data file:")
    assert rows[0].startswith(BAR_LEFT + RULE * 16 + "   T o v a k !"), rows[0]
    assert rows[0].endswith(RULE + BAR_RIGHT) and len(rows[0]) == 80, rows[0]
    assert rows[24].startswith(BAR_LEFT + RULE * 5 + "  Press ENTER to load"), rows[24]
    text = "\n".join(rows)
    for glyph in ("\u2554\u2550\u2550", "\u2551 \u03c0", "\u00b5", "\u03a9", "\u2569"):
        assert glyph in text, glyph
    assert run.reverse_map(1) == "R" * 80
    assert run.reverse_map(25) == "R" * 80
    assert "R" not in run.reverse_map(4)


def test(run):
    check_first_screen(run)
    # The loading screen beeps once it is drawn; the bell reached the terminal.
    run.wait_until(lambda: run.pane("window_bell_flag") == "1", "the bell")

    run.keys("F1")
    run.wait_for("Press any key to continue")
    assert run.reverse_map(25) == "R" * 80
    run.keys("Space")
    run.wait_gone("Press any key to continue")
    check_first_screen(run)

    run.open_list()
    run.choose("1")
    rows = run.wait_for("EQUIVALENT MEASURES")
    marked = [r for r in rows if r.lstrip().startswith("\u2192")]
    assert len(marked) == 1, rows
    assert "metre" in marked[0] and marked[0].endswith("m \u2190"), marked[0]

    run.leave()


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE)
