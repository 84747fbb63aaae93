"""NO_COLOR set and not empty: the program sends no colour. The reverse
cells (status bars, the command box, the exit box) are the terminal's
reverse video, the others its default colours; the screen's text is the
same as with colours. NO_COLOR set but empty changes nothing."""

import re
import sys

import tmux_driver as e2e

# SGR parameters that set a colour (foreground, background, 256 colours).
COLOUR = re.compile(r"^(3[0-8]|4[0-8]|9[0-7]|10[0-7])$")


def sgr_parameters(run):
    """Every SGR parameter in the pane as tmux keeps its cells."""
    text = run.tmux("capture-pane", "-p", "-e", "-t", "e2e")
    found = set()
    for params in re.findall(r"\x1b\[([0-9;:]*)m", text):
        found.update(p for p in re.split("[;:]", params) if p)
    return found


def screens(run):
    """The loading screen, the table at its pause, the exit box: their text
    and reverse maps."""
    seen = []
    run.wait_for("Data file:")
    seen.append((run.screen(), [run.reverse_map(r) for r in (1, 22, 25)], sgr_parameters(run)))
    run.open_table("1")
    seen.append((run.screen(), [run.reverse_map(r) for r in (2, 8, 25)], sgr_parameters(run)))
    run.open_exit_box()
    seen.append((run.screen(), [run.reverse_map(r) for r in (7, 12, 17)], sgr_parameters(run)))
    run.confirm_exit()
    return seen


def run_with(binary, env):
    with e2e.TovakRun(binary, catalogue=e2e.SMALL_CATALOGUE, extra_env=env) as run:
        try:
            return screens(run)
        except Exception:
            print(f"with {env}:\n" + run.framed_screen(), file=sys.stderr)
            raise


def main():
    binary = e2e.program_from_args()
    coloured = run_with(binary, {})
    plain = run_with(binary, {"NO_COLOR": "1"})
    empty = run_with(binary, {"NO_COLOR": ""})
    for (text, reverse, params), (c_text, c_reverse, c_params) in zip(plain, coloured):
        assert text == c_text, "\n".join(text)
        assert reverse == c_reverse, reverse
        assert any("R" in r for r in reverse), reverse
        colours = sorted(p for p in params if COLOUR.match(p))
        assert not colours, f"colours sent under NO_COLOR: {colours}"
        assert "7" in params, params  # reverse video
        assert any(COLOUR.match(p) for p in c_params), c_params  # the check can see colours
    assert [s[:2] for s in empty] == [s[:2] for s in coloured]
    assert all(any(COLOUR.match(p) for p in s[2]) for s in empty)
    print("ok")


if __name__ == "__main__":
    main()
