"""No code of the program is reached only from the tests: the source is
configured alone in a temporary directory, built unoptimised (nothing
inlined) with every function in a section of its own, and the program linked
with --gc-sections --print-gc-sections. A function of src/ among the
sections the linker drops is code the program never calls, unless it is one
of the interfaces listed below, which the program's design names and keeps.
Files the program does not use at all (the headless backend, the key
notation of the tests) are never linked into it and are not looked at.

    unused_code.py [--cmake CMAKE]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))
SKIP = 77

# Interfaces named by the design that the program itself reaches another way
# where it can (the screen's table lines are written into room made once;
# the amounts of the lines are computed all at once).
KEPT = (
    "tovak::formatUsingNumber(",
    "tovak::lineAmount(",
)

DROPPED = re.compile(r"removing unused section '\.text\.(_Z[^'\[]*)' in file '[^']*tovak_lib\.a\(")


def dropped_functions(log):
    """The demangled names of the program's functions that the link dropped."""
    mangled = sorted(set(DROPPED.findall(log)))
    if not mangled:
        return []
    names = subprocess.run(["c++filt"], input="\n".join(mangled), capture_output=True, text=True,
                           check=True).stdout.splitlines()
    return [name.replace("[abi:cxx11]", "") for name in names]


def kept(name):
    bare = name.split("::(anonymous namespace)::")[-1]
    return any(name.startswith(k) or k[len("tovak::"):] in bare for k in KEPT)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()
    if shutil.which("c++filt") is None:
        print("c++filt is not installed")
        return SKIP
    work = tempfile.mkdtemp(prefix="tovak-unused-")
    try:
        env = dict(os.environ, CXXFLAGS="-O0 -ffunction-sections",
                   LDFLAGS="-Wl,--gc-sections -Wl,--print-gc-sections")
        configure = subprocess.run([args.cmake, "-S", SOURCE_DIR, "-B", work, "-DTOVAK_BUILD_TESTS=OFF"],
                                   capture_output=True, text=True, env=env, timeout=300)
        assert configure.returncode == 0, configure.stdout + configure.stderr
        build = subprocess.run([args.cmake, "--build", work, "--target", "tovak", "-j4"],
                               capture_output=True, text=True, env=env, timeout=900)
        log = build.stdout + build.stderr
        assert build.returncode == 0, log[-4000:]
        assert "removing unused section" in log, "the linker listed no dropped section:\n" + log[-2000:]
        unused = [name for name in dropped_functions(log) if name.startswith("tovak::") and not kept(name)]
        assert not unused, "code of the program that only the tests reach:\n  " + "\n  ".join(unused)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
