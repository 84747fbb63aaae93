"""Bytes that are no character of the locale (an accented key held down on
a terminal whose encoding is not the locale's) are dropped without a sound,
one at a time or in a stream: 300 of them at a table pause leave the program
running and its screen as it was, and the next key works."""

import time

import tmux_driver as e2e


def send_bytes(run, hex_bytes, times):
    for _ in range(times):
        for byte in hex_bytes:
            run.tmux("send-keys", "-t", "e2e", "-H", byte)
        time.sleep(0.01)


def assert_unchanged_then_on(run, before):
    """The screen as it was, and the program still taking keys."""
    time.sleep(0.2)
    assert run.picture() == before, run.framed_screen()
    assert not run.exited(), "the program ended"
    run.type("c")
    run.wait_for("Enter a Category Number")
    run.leave()


def test_plain_locale(run):
    run.open_table("1")
    before = run.picture()
    send_bytes(run, ["e9"], 300)
    assert_unchanged_then_on(run, before)


def test_utf8_locale(run):
    """Under UTF-8: bytes that never begin a character, and lead bytes that
    no continuation follows."""
    run.open_table("1")
    before = run.picture()
    send_bytes(run, ["ff"], 100)
    send_bytes(run, ["c3"], 100)
    send_bytes(run, ["e9"], 100)
    send_bytes(run, ["80", "fe"], 50)
    assert_unchanged_then_on(run, before)


if __name__ == "__main__":
    e2e.main(test_plain_locale, catalogue=e2e.SMALL_CATALOGUE, locale="C")
    e2e.main(test_utf8_locale, catalogue=e2e.SMALL_CATALOGUE)
