"""The first screen and a table read the same under each common TERM, and
F1 and Esc work under each (tmux sends xterm-style keys whatever TERM says)."""

import sys

import expected_table as x
import tmux_driver as e2e

TERMS = ("xterm-256color", "screen-256color", "tmux-256color", "linux")


def table_screen(run):
    """Loads, chooses category 1 and checks its table at the pause: the
    arrows of the marked line, the box glyphs, the reverse command box."""
    rows = run.open_table("1", echoed=True)
    table = x.Table(x.read_catalogue(e2e.SMALL_CATALOGUE).categories[0], chosen=1)
    rows = x.wait_rows(run, x.table_pause_rows(table, table.line_count(), ended=True))
    assert all(run.reverse_map(r)[49:75] == "R" * 26 for r in range(2, 9))
    return rows


def run_under(binary, term):
    with e2e.TovakRun(binary, catalogue=e2e.SMALL_CATALOGUE, term=term) as run:
        try:
            rows = run.wait_for("Data file:")
            assert run.reverse_map(1) == "R" * 80
            assert run.reverse_map(25) == "R" * 80
            run.keys("F1")
            run.wait_for("Press any key to continue")
            run.keys("Space")
            run.wait_gone("Press any key to continue")
            run.wait_for("Data file:")
            table = table_screen(run)
            run.leave()
            return rows, table
        except Exception:
            print(f"under TERM={term}:\n" + run.framed_screen(), file=sys.stderr)
            raise


def main():
    binary = e2e.program_from_args()
    screens = {term: run_under(binary, term) for term in TERMS}
    reference = screens[TERMS[0]]
    for term, (rows, table) in screens.items():
        assert rows == reference[0], f"TERM={term} shows\n" + "\n".join(rows)
        assert table == reference[1], f"TERM={term} shows\n" + "\n".join(table)
    print("ok")


if __name__ == "__main__":
    main()
