"""What a packager gets from configuring the source: each configure runs in a
temporary directory, with a chosen environment, and is read from the
compile and link commands that CMake writes (nothing is compiled).

  - CPPFLAGS, CXXFLAGS and LDFLAGS that the environment sets are used as
    given, a _FORTIFY_SOURCE level included; dpkg-buildflags fills in only
    the ones left unset.
  - Without a build type, CXXFLAGS alone choose -O and -g (the build type
    None); without CXXFLAGS too, the build is RelWithDebInfo.
  - The tests are built when GoogleTest is found, or when asked for, and the
    configure says which.

    build_flags.py [--cmake CMAKE]
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))
PACKAGER_VARIABLES = ("CPPFLAGS", "CXXFLAGS", "LDFLAGS", "DEB_BUILD_MAINT_OPTIONS")


def configure(cmake, work, name, env_flags, *options, build_type="RelWithDebInfo"):
    """Configures the source into WORK/NAME with only ENV_FLAGS of the
    packager's variables set, for BUILD_TYPE (None: no build type given);
    returns the configure's output and the tree."""
    tree = os.path.join(work, name)
    env = {k: v for k, v in os.environ.items() if k not in PACKAGER_VARIABLES}
    env.update(env_flags)
    chosen = [] if build_type is None else [f"-DCMAKE_BUILD_TYPE={build_type}"]
    result = subprocess.run([cmake, "-S", SOURCE_DIR, "-B", tree, *chosen,
                             "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", *options],
                            capture_output=True, text=True, env=env, timeout=300)
    assert result.returncode == 0, result.stdout + result.stderr
    return result.stdout, tree


def compile_flags(tree):
    """The words of the command that compiles src/main.cpp."""
    with open(os.path.join(tree, "compile_commands.json")) as f:
        commands = json.load(f)
    main = [c for c in commands if c["file"].endswith(os.path.join("src", "main.cpp"))]
    assert len(main) == 1, [c["file"] for c in commands]
    return main[0]["command"].split()


def link_flags(tree):
    """The words of the command that links the program."""
    with open(os.path.join(tree, "CMakeFiles", "tovak.dir", "link.txt")) as f:
        return f.read().split()


def dpkg_flags(variable):
    env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")
    return subprocess.run(["dpkg-buildflags", "--get", variable], capture_output=True, text=True,
                          env=env, check=True).stdout.split()


def check_given_flags(cmake, work):
    """A packager's CPPFLAGS with its own fortify level, CXXFLAGS and LDFLAGS:
    each reaches the commands, and nothing of dpkg-buildflags is added."""
    given = {"CPPFLAGS": "-D_FORTIFY_SOURCE=3 -DPACKAGER_CPP",
             "CXXFLAGS": "-fno-plt -DPACKAGER_CXX",
             "LDFLAGS": "-Wl,--as-needed -Wl,-z,relro"}
    _, tree = configure(cmake, work, "given", given, "-DTOVAK_BUILD_TESTS=OFF")
    words = compile_flags(tree)
    for flag in ("-D_FORTIFY_SOURCE=3", "-DPACKAGER_CPP", "-fno-plt", "-DPACKAGER_CXX"):
        assert flag in words, (flag, words)
    assert not [w for w in words if re.match(r"-D_FORTIFY_SOURCE=(?!3)", w) or w == "-U_FORTIFY_SOURCE"], words
    for flag in ("-fstack-protector-strong", "-fstack-clash-protection", "-fcf-protection"):
        assert flag not in words, (flag, words)
    link = link_flags(tree)
    assert "-Wl,--as-needed" in link, link
    assert "-Wl,-z,now" not in link, link


def check_filled_flags(cmake, work):
    """Only CXXFLAGS given: dpkg-buildflags fills in CPPFLAGS and LDFLAGS,
    and the build type keeps its own -O and -g."""
    _, tree = configure(cmake, work, "filled", {"CXXFLAGS": "-DPACKAGER_CXX"}, "-DTOVAK_BUILD_TESTS=OFF")
    words = compile_flags(tree)
    assert "-DPACKAGER_CXX" in words, words
    fortify = [w for w in dpkg_flags("CPPFLAGS") if w.startswith("-D_FORTIFY_SOURCE")]
    assert fortify and fortify[0] in words, (fortify, words)
    assert "-fstack-protector-strong" not in words, words
    link = link_flags(tree)
    for flag in dpkg_flags("LDFLAGS"):
        assert flag in link, (flag, link)


def optimisation(words):
    """The -O and -g words and -DNDEBUG of a command, in their order."""
    return [w for w in words if re.match(r"-O|-g$|-DNDEBUG$", w)]


def check_build_type(cmake, work):
    """No build type given: a packager's CXXFLAGS stand alone (the build type
    None, as dh passes it), so that DEB_BUILD_OPTIONS=noopt's -O0 is the
    level compiled with; without CXXFLAGS the build is RelWithDebInfo. A build
    type given keeps its flags after CXXFLAGS."""
    out, tree = configure(cmake, work, "noopt", {"CXXFLAGS": "-O0 -g"}, "-DTOVAK_BUILD_TESTS=OFF",
                          build_type=None)
    assert optimisation(compile_flags(tree)) == ["-O0", "-g"], compile_flags(tree)
    assert "the build type None" in out, out
    _, tree = configure(cmake, work, "no-type", {}, "-DTOVAK_BUILD_TESTS=OFF", build_type=None)
    words = compile_flags(tree)
    assert optimisation(words)[-3:] == ["-O2", "-g", "-DNDEBUG"], words
    _, tree = configure(cmake, work, "typed", {"CXXFLAGS": "-O0 -g"}, "-DTOVAK_BUILD_TESTS=OFF",
                        build_type="Release")
    assert optimisation(compile_flags(tree)) == ["-O0", "-g", "-O3", "-DNDEBUG"], compile_flags(tree)


def check_test_choice(cmake, work):
    """AUTO builds the tests where GoogleTest is found and says so; where it
    is not, it says that and registers none; OFF leaves them out."""
    out, tree = configure(cmake, work, "auto-found", {})
    assert "GoogleTest found: the tests are built" in out, out
    assert os.path.isdir(os.path.join(tree, "tests")), "no tests configured"
    out, tree = configure(cmake, work, "auto-missing", {}, "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON")
    assert "GoogleTest not found: the tests are not built" in out, out
    assert not os.path.isdir(os.path.join(tree, "tests")), "tests configured without GoogleTest"
    out, tree = configure(cmake, work, "off", {}, "-DTOVAK_BUILD_TESTS=OFF")
    assert "The tests are not built" in out, out
    assert not os.path.isdir(os.path.join(tree, "tests"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()
    if shutil.which("dpkg-buildflags") is None:
        print("skipped: dpkg-buildflags (dpkg-dev) is not installed")
        return 77
    work = tempfile.mkdtemp(prefix="tovak-flags-")
    try:
        check_given_flags(args.cmake, work)
        check_filled_flags(args.cmake, work)
        check_build_type(args.cmake, work)
        check_test_choice(args.cmake, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
