"""In a locale without UTF-8 the box glyphs fall back to plain characters,
and nothing but ASCII reaches the terminal."""

import tmux_driver as e2e


def test(run):
    rows = run.wait_for("Data file:")
    assert rows[0].startswith("+" + "=" * 16 + "   T o v a k !"), rows[0]
    assert rows[0].endswith("=+"), rows[0]
    assert rows.count("+" + "=" * 78 + "+") == 2, rows  # the intro page's box
    assert sum(r.startswith("| ") and r.endswith(" |") for r in rows) == 2, rows
    assert all(ch.isascii() for ch in run.text()), run.framed_screen()
    assert run.reverse_map(1) == "R" * 80

    run.keys("Escape")
    rows = run.wait_for("(y/n)?")
    assert any("+====" in r and r.rstrip().endswith("+") for r in rows), rows
    run.keys("y")
    run.wait_for("Goodbye")
    run.keys("Space")
    assert run.wait_exit() == 0
    run.assert_terminal_restored()


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE, locale="C")
