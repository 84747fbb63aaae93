"""A report that ends the program (here the stop after a zero value in the
catalogue) can still be read on the normal screen once the terminal is
restored, and the program ends with status 1."""

import tmux_driver as e2e

ZERO_CATALOGUE = (
    b"LENGTH, m\r\n"
    b"metre, m, 1\r\n"
    b"nothing, nil, 0\r\n"
    b"///\r\n"
)


def test(run):
    run.open_list()
    run.choose("1")
    assert run.wait_exit() == 1  # the stop is a failure
    run.assert_terminal_restored()
    rows = [r for r in run.screen() if r]
    assert "error... zero value in data." in rows, run.framed_screen()
    assert any(r.startswith("STOP") for r in rows), run.framed_screen()


if __name__ == "__main__":
    e2e.main(test, catalogue=ZERO_CATALOGUE)
