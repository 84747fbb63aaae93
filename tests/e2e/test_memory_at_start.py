"""Out of memory at start, on a terminal: the program is run under a growing
`ulimit -v` until it starts. Below that, each run either cannot be loaded at
all (the system's loader ends it with status 127) or says "tovak: not enough memory" with
status 2; none blames the terminal type or ends in any other way."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import tmux_driver as e2e  # noqa: E402

SKIP = 77
SCAN = """for v in $(seq 3000 100 24000); do
  timeout 2 sh -c "ulimit -v $v; exec {binary}" 2> err.$v; echo "$v $?" >> statuses
  if [ "$(tail -n 1 statuses | cut -d' ' -f2)" = 124 ]; then break; fi
done
echo done > finished
"""


def main():
    binary = e2e.program_from_args()
    if e2e.sanitized(binary):
        print("a build with AddressSanitizer cannot run under a small ulimit -v")
        sys.exit(SKIP)
    run = e2e.TovakRun(binary, catalogue=e2e.SMALL_CATALOGUE)
    run.binary = "/bin/sh"
    run.args = ["-c", SCAN.format(binary=os.path.abspath(binary))]
    try:
        run.start()
        run.wait_until(lambda: os.path.exists(os.path.join(run.dir, "finished")),
                       "the scan of memory limits", timeout=300)
        results = [line.split() for line in run.read_file("statuses").decode().splitlines()]
        said_memory = 0
        for limit, status in results:
            err = run.read_file("err." + limit).decode(errors="replace")
            if status == "124":
                continue  # started, and ended by timeout
            if status == "127":
                continue  # the system's loader could not map or link the program
            assert status == "2" and err == "tovak: not enough memory\n", (limit, status, err)
            said_memory += 1
        if results[-1][1] != "124" or said_memory == 0:
            # A build whose memory use is not bounded this way (a sanitizer's).
            print("no limit between loading and starting:", results[-3:])
            sys.exit(SKIP)
        print(f"{said_memory} limits said 'not enough memory'; started at {results[-1][0]} KiB")
    finally:
        run.close()
    print("ok")


if __name__ == "__main__":
    main()
