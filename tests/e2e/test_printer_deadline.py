"""The printer's deadline on a terminal, with a stand-in print spooler `lp`
first on PATH and the deadline set to two seconds (TOVAK_PRINT_TIMEOUT):

- a spooler that takes the copy and then hangs is ended at the deadline, and
  the printout fails with code 24: the trap's row ERROR 24 in 0 <-- and the
  end of the program with its report, the terminal restored;
- a spooler that takes a second before it prints, within the deadline: the
  copy is printed, and keys typed while it works are discarded, as for any
  printout, so the table's pause after it waits for a key of its own."""

import os
import shutil
import sys
import tempfile
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import tmux_driver as e2e  # noqa: E402

REPORT = "Device timeout (the print spooler took longer than the deadline)"


def print_to_lpt1(run):
    """Shows category 1 and sends the next showing to printer 1."""
    run.open_table("1", echoed=True)
    run.print_to_printer_one()


def hanging_spooler(binary, bin_dir):
    env = {"PATH": bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
           "TOVAK_PRINT_TIMEOUT": "2"}
    with e2e.TovakRun(binary, catalogue=e2e.SMALL_CATALOGUE, extra_env=env) as run:
        print_to_lpt1(run)
        assert run.wait_exit(timeout=20) == 1  # the fatal report
        run.assert_terminal_restored()
        text = run.text()
        assert "ERROR 24 in 0 <--" in text, run.framed_screen()
        assert REPORT in text, run.framed_screen()
        assert os.path.exists(os.path.join(run.dir, "received")), "the spooler got no copy"


def slow_spooler(binary, bin_dir):
    env = {"PATH": bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
           "TOVAK_PRINT_TIMEOUT": "5"}
    with e2e.TovakRun(binary, catalogue=e2e.SMALL_CATALOGUE, extra_env=env) as run:
        print_to_lpt1(run)
        run.wait_until(lambda: os.path.exists(os.path.join(run.dir, "started")),
                       "the spooler to start")
        run.type("c")  # while the spooler works: discarded
        run.wait_for("Scroll       Space Bar")
        assert run.read_file("received").count(b"kilometre") == 1
        # The pause takes the next key, not the C: N opens the new-table
        # dialog (after a C it would reach the category list instead).
        run.type("n")
        run.wait_for("basis for the new table:")
        run.type("1")
        run.keys("Enter")
        run.wait_for("alone for 1.) : ?")
        run.keys("Enter")
        run.wait_for("2-to display RATES")
        run.type("1")
        run.wait_for("Scroll       Space Bar")
        run.leave()


def main():
    binary = e2e.program_from_args()
    e2e.skip_where_a_printer_is()
    top = tempfile.mkdtemp(prefix="tovak-lp-")
    try:
        hanging = os.path.join(top, "hanging")
        e2e.write_spooler(hanging, "cat > received\nexec sleep 60\n")
        slow = os.path.join(top, "slow")
        e2e.write_spooler(slow, "touch started\nsleep 1\ncat > received\n")
        for test, bin_dir in ((hanging_spooler, hanging), (slow_spooler, slow)):
            print(test.__name__)
            test(binary, bin_dir)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
