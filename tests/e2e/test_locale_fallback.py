"""In a locale without UTF-8 the box glyphs and arrows fall back to plain
characters, and nothing but ASCII reaches the terminal."""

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


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE, locale="C")
    e2e.main(test_table, catalogue=e2e.SMALL_CATALOGUE, locale="C")
