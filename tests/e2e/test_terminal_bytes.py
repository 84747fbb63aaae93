"""What the program sends to the terminal, on a bare pseudo-terminal:

- at the end and at Ctrl+Z the cursor is shown and its style goes back to
  the terminal's own default (ESC [ 0 SP q where the terminal sets styles
  the DECSCUSR way), not to one fixed style such as xterm's steady block;
- on terminals that clear in their default colours only (no `bce`: tmux,
  screen) the first frame is no more than twice xterm's, and shows the
  same screen, the whole of it in a window of 25 rows whatever size the
  terminal's description names."""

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


def first_frame(binary, term):
    with pty_driver.PtyRun(binary, term=term, catalogue=e2e.SMALL_CATALOGUE) as run:
        run.wait_for("Data file:")
        while run._read(0.3):
            pass
        return len(run.output), run.screen()


def first_frames(binary):
    xterm_bytes, xterm_screen = first_frame(binary, "xterm-256color")
    # The window's own size counts, not the one the description names (24 rows).
    assert xterm_screen[0].startswith("\u255e") and "T o v a k" in xterm_screen[0], xterm_screen
    for term in ("tmux-256color", "screen-256color", "screen"):
        size, screen = first_frame(binary, term)
        assert size <= 2 * xterm_bytes, f"TERM={term}: {size} bytes, xterm-256color {xterm_bytes}"
        assert screen == xterm_screen, f"TERM={term} shows\n" + "\n".join(screen)


def main():
    binary = e2e.program_from_args()
    cursor_style_at_end(binary)
    cursor_style_at_suspend(binary)
    first_frames(binary)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
