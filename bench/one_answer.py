#!/usr/bin/env python3
"""One answer as a script asks for it, as a whole process, side by side with
an empty C++ program linked like tovak and with GNU units giving the same
answer:

    python3 bench/one_answer.py --tovak BUILD/tovak --empty BUILD/empty [--runs 1000]

    tovak   tovak --unit in --amount 12 --to ft --format value
    empty   a C++ program that returns at once, linked as tovak is (for the
            default build: c++ -O2 -Wl,--no-as-needed -ltinfo -lstdc++ -lm);
            bench/script_table.sh builds one beside each build
    units   units -t '12 in' ft

The three run in turn, run after run, each in a directory that holds only
the standard catalogue, with standard output on /dev/null. Each run's CPU
time (user + system) comes from wait4. Figures: the median CPU time of each
program with the middle half of its runs, and the median of the run-by-run
ratios tovak / empty and tovak / units (pairing keeps a ratio meaningful
while the machine's speed drifts). Python 3 standard library only; Linux.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent


def cpu_of(argv, devnull):
    """The CPU time of one run of `argv`, in microseconds (posix_spawn, so
    that nothing of this script runs in the child before the program)."""
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv} ended with status {os.waitstatus_to_exitcode(status)}")
    return (usage.ru_utime + usage.ru_stime) * 1e6


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tovak", required=True)
    parser.add_argument("--empty", required=True)
    parser.add_argument("--catalogue", default=str(HERE.parent / "data" / "ZARADUZ"))
    parser.add_argument("--runs", type=int, default=1000)
    args = parser.parse_args()
    units = shutil.which("units")
    if units is None:
        sys.exit("GNU units is missing (apt-get install units)")
    programs = {
        "tovak": [os.path.abspath(args.tovak), "--unit", "in", "--amount", "12", "--to", "ft",
                  "--format", "value"],
        "empty": [os.path.abspath(args.empty)],
        "units": [units, "-t", "12 in", "ft"],
    }
    times = {name: [] for name in programs}
    devnull = os.open(os.devnull, os.O_WRONLY)
    with tempfile.TemporaryDirectory(prefix="tovak-answer-") as cwd:
        shutil.copy(args.catalogue, os.path.join(cwd, "ZARADUZ"))
        os.chdir(cwd)
        for _ in range(args.runs):
            for name, argv in programs.items():
                times[name].append(cpu_of(argv, devnull))
        os.chdir(HERE)
    print(f"{args.runs} runs of each, in turn (CPU time of the process, microseconds)")
    for name, values in times.items():
        low, high = quartiles(values)
        print(f"{name:6} median {statistics.median(values):8.1f}   middle half {low:7.1f}-{high:7.1f}")
    for other in ("empty", "units"):
        ratios = [t / o for t, o in zip(times["tovak"], times[other]) if o > 0]
        low, high = quartiles(ratios)
        print(f"tovak / {other:6} median of the runs' ratios {statistics.median(ratios):5.3f}   "
              f"middle half {low:5.3f}-{high:5.3f}")


if __name__ == "__main__":
    main()
