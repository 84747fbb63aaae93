"""The first screen reads the same under each common TERM, and F1 and Esc
work under each (tmux sends xterm-style keys whatever TERM says)."""

import sys

import tmux_driver as e2e

TERMS = ("xterm-256color", "screen-256color", "tmux-256color", "linux")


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
            run.keys("Escape")
            run.wait_for("(y/n)?")
            run.keys("y")
            run.wait_for("Goodbye")
            run.keys("Space")
            assert run.wait_exit() == 0
            run.assert_terminal_restored()
            return rows
        except Exception:
            print(f"under TERM={term}:\n" + run.framed_screen(), file=sys.stderr)
            raise


def main():
    binary = e2e.program_from_args()
    screens = {term: run_under(binary, term) for term in TERMS}
    reference = screens[TERMS[0]]
    for term, rows in screens.items():
        assert rows == reference, f"TERM={term} shows\n" + "\n".join(rows)
    print("ok")


if __name__ == "__main__":
    main()
