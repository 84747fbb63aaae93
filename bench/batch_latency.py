#!/usr/bin/env python3
"""`tovak --batch` in a coprocess against GNU units in one `units -t`
process: the time from a request's last byte written to its answer's last
byte read, over many requests sent one at a time (each waits for its
answer), side by side in one run. Run through bench/script_table.sh or by
hand:

    python3 bench/batch_latency.py --tovak BUILD/tovak [--requests 10000]

The requests cycle through the conversions below, each a --unit request for
tovak (with --format value) and the same two lines for GNU units (the amount
and unit, then the unit wanted). Both programs are started once, in a
directory that holds only the standard catalogue, and given the same
requests in turn (tovak's, then GNU units', request by request), so that both
see the same load. Figures: median and 99th percentile of the latencies, in
microseconds, and the ratios GNU units / tovak; and each program's time
above a floor (cat, which echoes each request at once) request by request. The latencies include this
script's own write and read (a few microseconds, the same for both): the clock starts before the
request is written. With --cpu N all of it runs on one CPU, where a wake-up costs a switch and not a
message to another CPU.
Python 3 standard library only; Linux.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent

# (tovak request, GNU units "have" line, GNU units "want" line)
CONVERSIONS = [
    ("--unit in --amount 12 --to ft", "12 in", "ft"),
    ("--unit mi --to km", "1 mi", "km"),
    ("--unit lb --amount 2 --to kg", "2 lb", "kg"),
    ("--unit yd --to m", "1 yd", "m"),
    ("--unit psi --to Pa", "1 psi", "Pa"),
    ("--unit oz --to g", "1 oz", "g"),
    ("--unit ha --to ac", "1 hectare", "acre"),
    ("--unit MJ --amount 3 --to J", "3 MJ", "J"),
]


class Coprocess:
    """A program that answers one line for each request it is given."""

    def __init__(self, argv, cwd):
        self.proc = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self.out = self.proc.stdout.fileno()
        self.inp = self.proc.stdin.fileno()
        self.pending = b""

    def ask(self, request):
        """Writes the request; gives the seconds until its answer's new line, and the answer."""
        start = time.perf_counter_ns()
        os.write(self.inp, request)
        while b"\n" not in self.pending:
            chunk = os.read(self.out, 4096)
            if not chunk:
                raise RuntimeError("the program ended: " + self.proc.stderr.read().decode())
            self.pending += chunk
        end = time.perf_counter_ns()
        answer, self.pending = self.pending.split(b"\n", 1)
        return (end - start) / 1000.0, answer

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=30)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tovak", required=True)
    parser.add_argument("--catalogue", default=str(HERE.parent / "data" / "ZARADUZ"))
    parser.add_argument("--requests", type=int, default=10000)
    parser.add_argument("--cpu", type=int, default=None,
                        help="run this script and the three programs on this one CPU: no wake-up "
                             "crosses CPUs, so the floor is the pipes' and the switches' alone")
    args = parser.parse_args()
    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})
    if not shutil.which("units"):
        sys.exit("GNU units is missing (apt-get install units)")
    with tempfile.TemporaryDirectory(prefix="tovak-latency-") as cwd:
        shutil.copy(args.catalogue, os.path.join(cwd, "ZARADUZ"))
        tovak = Coprocess([os.path.abspath(args.tovak), "--batch", "--format", "value"], cwd)
        units = Coprocess(["units", "-t"], cwd)
        # The floor: cat answers each request with the request itself, as
        # soon as it reads it (one read, one write): what any coprocess costs
        # here, the pipes and the wake-ups on both sides.
        floor = Coprocess(["cat"], cwd)
        ours, theirs, least = [], [], []
        for k in range(args.requests):
            request, have, want = CONVERSIONS[k % len(CONVERSIONS)]
            seconds, answer = tovak.ask(request.encode() + b"\n")
            ours.append(seconds)
            seconds, reference = units.ask(f"{have}\n{want}\n".encode())
            theirs.append(seconds)
            least.append(floor.ask(request.encode() + b"\n")[0])
            if k < len(CONVERSIONS):
                a, b = float(answer), float(reference)
                assert abs(a - b) <= 1e-6 * abs(b), (request, answer, reference)
        tovak.close()
        units.close()
        floor.close()
    print(f"{args.requests} requests, each answered before the next is written (microseconds)")
    print(f"{'':12} {'median':>8} {'p99':>8}")
    for name, values in (("tovak", ours), ("GNU units", theirs), ("cat (floor)", least)):
        print(f"{name:12} {statistics.median(values):8.1f} {percentile(values, 0.99):8.1f}")
    print(f"{'ratio':12} {statistics.median(theirs) / statistics.median(ours):8.2f} "
          f"{percentile(theirs, 0.99) / percentile(ours, 0.99):8.2f}   (GNU units / tovak)")
    above = [t - f for t, f in zip(ours, least)]
    beyond = [u - f for u, f in zip(theirs, least)]
    print(f"{'above floor':12} {statistics.median(above):8.1f} {'':8}   tovak, request by request")
    print(f"{'':12} {statistics.median(beyond):8.1f} {'':8}   GNU units, request by request")


if __name__ == "__main__":
    main()
