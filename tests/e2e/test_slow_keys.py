"""Keys whose bytes come one at a time, as over a slow link: each byte is
sent alone, 15 ms (and for F1 also 30 ms) after the one before, and the
program still reads one key (Ctrl+Left moves in the entry without a stray
D, F1 brings the help page and nothing else). The keypad types its
characters, and keypad Enter is Enter also under tmux's terminal type, whose
description names no keypad Enter. An Esc alone is still Esc."""

import subprocess
import sys
import time
import traceback

import tmux_driver as e2e

CTRL_LEFT = b"\x1b[1;5D"
F1 = b"\x1bOP"
KEYPAD_ENTER = b"\x1bOM"
# The keypad's 7, 1, point, plus, minus, times, divide and 0.
KEYPAD_TEXT = b"\x1bOw\x1bOq\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo\x1bOp"


def send_slowly(run, data, gap=0.015):
    """Sends the bytes one at a time, `gap` seconds apart. The commands go
    through one tmux client in control mode, so no process is started
    between two bytes and the gaps stay close to `gap` on a busy machine."""
    client = subprocess.Popen(["tmux", "-S", run.socket, "-f", "/dev/null", "-C", "attach-session",
                               "-t", "e2e"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, env=run._tmux_env())
    try:
        for byte in data:
            client.stdin.write(f"send-keys -t e2e -H {byte:02x}\n".encode())
            client.stdin.flush()
            time.sleep(gap)
    finally:
        client.stdin.close()
        client.wait(timeout=10)


def test_typed_entry(run):
    run.wait_for("Data file:")
    run.type("x")
    run.expect_entry("Data file: X")
    run.type("abc def")
    run.expect_entry("Data file: Xabc def")
    send_slowly(run, CTRL_LEFT)
    run.type("Q")
    run.expect_entry("Data file: Xabc Qef")
    run.keys("End")
    send_slowly(run, KEYPAD_TEXT)
    run.expect_entry("Data file: Xabc Qef71.+-*/0")
    # A lone Esc, sent as slowly: the entry is erased, the first key stays.
    send_slowly(run, b"\x1b")
    time.sleep(0.1)
    run.type("z")
    run.expect_entry("Data file: Xz")
    run.keys("C-c")
    assert run.wait_exit() == 130
    run.assert_terminal_restored()


def test_one_key_prompts(run):
    run.wait_for("Data file:")
    send_slowly(run, KEYPAD_ENTER)  # the first key: the standard file
    run.wait_for("Press ENTER when ready")
    for gap in (0.015, 0.030):
        send_slowly(run, F1, gap)
        run.wait_for("Press any key to continue")
        time.sleep(0.2)  # a stray P would have been taken by now
        assert "Press any key to continue" in run.text(), run.framed_screen()
        run.keys("Space")
        run.wait_gone("Press any key to continue")
    # The F1s went through the help page, so the ready prompt is over.
    run.wait_for(e2e.LIST_CAPTION)
    send_slowly(run, b"\x1bOq")  # keypad 1 chooses category 1
    run.wait_for("Press ENTER or a second digit")
    send_slowly(run, KEYPAD_ENTER)
    run.wait_for("Scroll       Space Bar")
    run.leave()


def run_with_retries(binary, test, attempts=3, **options):
    """Runs the test on fresh runs until it passes, at most `attempts`
    times: a machine loaded by other tests can hold one byte back past the
    window now and then, while a program that splits such keys fails every
    time."""
    for attempt in range(1, attempts + 1):
        with e2e.TovakRun(binary, **options) as run:
            try:
                test(run)
                print("ok" if attempt == 1 else f"ok at attempt {attempt}")
                return
            except AssertionError:
                traceback.print_exc()
                print(run.framed_screen(), file=sys.stderr)
    sys.exit(1)


if __name__ == "__main__":
    program = e2e.program_from_args()
    run_with_retries(program, test_typed_entry, catalogue=e2e.SMALL_CATALOGUE)
    run_with_retries(program, test_one_key_prompts, catalogue=e2e.SMALL_CATALOGUE,
                     term="tmux-256color")
