"""What the program sends to the terminal, on a bare pseudo-terminal:

- at the end and at Ctrl+Z the cursor is shown and its style goes back to
  the terminal's own default (ESC [ 0 SP q where the terminal sets styles
  the DECSCUSR way), not to one fixed style such as xterm's steady block;
- on terminals that clear in their default colours only (no `bce`: tmux,
  screen) the first frame is no more than twice xterm's, and shows the
  same screen, the whole of it in a window of 25 rows whatever size the
  terminal's description names;
- the colour pairs of the first frame: the PC colours under xterm (eight
  colours) and xterm-256color, the normal pair included; under screen (no
  `bce`) the normal pair is the terminal's default colours alone; never
  reverse video where there are colours;
- a table frame under xterm-256color stays within its byte budget (a
  terminal that keeps its colours over moves, `msgr`, is not sent them
  again after each move);
- under vt52, whose moves are ESC Y row column, the first screen reads as
  under xterm;
- on terminals whose last cell scrolls the screen when written (`am`
  without `xenl`: ansi, sun, pcansi) the first screen reads as under xterm,
  its last cell drawn by an insert where the terminal has one, without
  scrolling; in a larger window, where it cannot scroll, it is written as
  it is."""

import sys

import pty_driver
import tmux_driver as e2e

DEFAULT_STYLE = b"\x1b[0 q"
UNDERLINE = b"\x1b[3 q"
SHOW = b"\x1b[?25h"


def written_since(run, mark):
    return bytes(run.output[mark:])


def cursor_style_at_end(binary):
    with pty_driver.PtyRun(binary, term="xterm-256color", catalogue=e2e.SMALL_CATALOGUE) as run:
        run.wait_for("Data file:")
        run.type("a")  # the typed entry shows the cursor as an underline
        run.wait_for("Data file: A")
        run.wait_until(lambda: UNDERLINE in run.output, "the underline cursor")
        mark = len(run.output)
        run.keys("C-c")
        assert run.wait_exit() == 130
        end = written_since(run, mark)
    assert DEFAULT_STYLE in end and SHOW in end, end
    assert end.rfind(DEFAULT_STYLE) > end.rfind(UNDERLINE), end
    assert b"\x1b[2 q" not in end, end


def cursor_style_at_suspend(binary):
    """No shell takes the job on this terminal: Ctrl+Z hands the terminal
    back and takes it again at once, which shows in the bytes."""
    with pty_driver.PtyRun(binary, term="xterm-256color", catalogue=e2e.SMALL_CATALOGUE) as run:
        run.wait_for("Data file:")
        run.type("a")
        run.wait_until(lambda: UNDERLINE in run.output, "the underline cursor")
        mark = len(run.output)
        run.keys("C-z")
        run.wait_until(lambda: written_since(run, mark).count(UNDERLINE) >= 1, "the screen again")
        handed = written_since(run, mark)
        leave = handed.index(b"\x1b[?1049l")
        assert DEFAULT_STYLE in handed[:leave] and SHOW in handed[:leave], handed
        run.keys("C-c")
        assert run.wait_exit() == 130


def drain(run):
    while run._read(0.3):
        pass


def first_frame(binary, term, width=80, height=25):
    """The bytes of the first frame under `term`, and the screen it shows."""
    with pty_driver.PtyRun(binary, term=term, catalogue=e2e.SMALL_CATALOGUE, width=width,
                           height=height) as run:
        run.wait_for("Data file:")
        drain(run)
        return bytes(run.output), run.screen()


def first_frames(binary):
    xterm_frame, xterm_screen = first_frame(binary, "xterm-256color")
    # The window's own size counts, not the one the description names (24 rows).
    assert xterm_screen[0].startswith("\u255e") and "T o v a k" in xterm_screen[0], xterm_screen
    for term in ("tmux-256color", "screen-256color", "screen"):
        frame, screen = first_frame(binary, term)
        size = len(frame)
        assert size <= 2 * len(xterm_frame), \
            f"TERM={term}: {size} bytes, xterm-256color {len(xterm_frame)}"
        assert screen == xterm_screen, f"TERM={term} shows\n" + "\n".join(screen)


# The colour pairs as the frames set them: attributes off (the terminal's
# sgr0), then foreground and background.
NORMAL_COLOURS = b"\x1b[37m\x1b[40m"
REVERSE_COLOURS = b"\x1b[30m\x1b[47m"
REVERSE_VIDEO = b"\x1b[7m"


def first_frame_colours(binary):
    """The first screen has both pairs: the bars of rows 1 and 25 reverse,
    the text normal."""
    cases = (("xterm", b"\x1b(B\x1b[m", True),
             ("xterm-256color", b"\x1b(B\x1b[m", True),
             ("screen", b"\x1b[m\x0f", False))
    for term, sgr0, normal_in_colours in cases:
        frame, _ = first_frame(binary, term)
        assert sgr0 + REVERSE_COLOURS in frame, f"TERM={term}: no reverse pair in {frame[:300]!r}"
        assert REVERSE_VIDEO not in frame, f"TERM={term}: reverse video in {frame[:300]!r}"
        if normal_in_colours:
            assert sgr0 + NORMAL_COLOURS in frame, f"TERM={term}: no normal pair in {frame[:300]!r}"
        else:
            assert NORMAL_COLOURS not in frame, f"TERM={term}: normal pair set in {frame[:300]!r}"
            assert sgr0 + b"TOVAK!" in frame, f"TERM={term}: normal text in {frame[:300]!r}"


# The bytes of the frame that shows category 1 of the small catalogue over
# the chooser under xterm-256color: 2,221 when this budget was set; sending
# the colours again after each move costs some 15% more.
TABLE_FRAME_BUDGET = 2350


def table_frame_budget(binary):
    with pty_driver.PtyRun(binary, term="xterm-256color", catalogue=e2e.SMALL_CATALOGUE) as run:
        run.choose_category(1)
        drain(run)
        mark = len(run.output)
        run.keys("Enter")
        run.wait_for("Scroll       Space Bar")
        drain(run)
        size = len(run.output) - mark
    assert size <= TABLE_FRAME_BUDGET, f"the table frame took {size} bytes"


def vt52_moves(binary):
    frame, screen = first_frame(binary, "vt52")
    _, xterm_screen = first_frame(binary, "xterm-256color")
    assert b"\x1bY" in frame, frame[:200]
    assert screen == xterm_screen, "TERM=vt52 shows\n" + "\n".join(screen)


def the_last_cell(binary):
    _, xterm_screen = first_frame(binary, "xterm-256color")
    assert len(xterm_screen[24]) == 80, xterm_screen[24]  # something in the last cell
    for term in ("ansi", "sun"):
        frame, screen = first_frame(binary, term)
        assert screen == xterm_screen, f"TERM={term} shows\n" + "\n".join(screen)
        assert frame.count(b"\x1b[@") + frame.count(b"\x1b[1@") == 1, frame[-200:]
    # No insert: the last cell is left out rather than scroll the screen.
    _, screen = first_frame(binary, "pcansi")
    assert screen[:24] == xterm_screen[:24], "TERM=pcansi shows\n" + "\n".join(screen)
    assert screen[24] == xterm_screen[24][:79].rstrip(), screen[24]
    # A window larger than the screen shows the last cell as it is.
    frame, screen = first_frame(binary, "ansi", width=90, height=30)
    assert [row[:80] for row in screen[:25]] == xterm_screen, "in 90 x 30:\n" + "\n".join(screen)
    assert b"\x1b[1@" not in frame, frame[-200:]


def main():
    binary = e2e.program_from_args()
    cursor_style_at_end(binary)
    cursor_style_at_suspend(binary)
    first_frames(binary)
    first_frame_colours(binary)
    table_frame_budget(binary)
    vt52_moves(binary)
    the_last_cell(binary)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
