"""The Debian package that `cpack -G DEB` makes from the build.

    package_deb.py --build BUILD_DIR contents
        builds the package in a temporary directory and checks it: its name,
        its files under /usr, the catalogue it carries, and that its Depends
        names the package of every shared library the program needs.
    package_deb.py --build BUILD_DIR install
        also installs it with apt-get, runs the installed tovak under tmux
        from an empty directory (Enter alone loads the standard catalogue),
        finds its manual page with man, and removes the package again, also
        when a check fails. Needs root; exits with 77 (skipped) when not
        root, without apt-get or dpkg, or when a tovak is already installed
        (it is left alone then).

Exits with 77 when cpack or dpkg-deb is missing, and for a sanitizer or
fuzzing build (whose program needs its sanitizer libraries).
"""

import argparse
import fcntl
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import expected_table as x  # noqa: E402
from install_run import load_on_enter  # noqa: E402

SKIPPED = 77
FILES = ("./usr/bin/tovak", "./usr/share/tovak/ZARADUZ", "./usr/share/man/man1/tovak.1")
LOCK_FILE = os.path.join(tempfile.gettempdir(), "tovak-package-test.lock")


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIPPED)


def run(*command, timeout=300, **options):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **options)
    assert result.returncode == 0, f"{' '.join(command)}:\n{result.stdout}{result.stderr}"
    return result.stdout


def make_package(cpack, build, out):
    run(cpack, "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake"))
    packages = glob.glob(os.path.join(out, "*.deb"))
    assert len(packages) == 1, packages
    return packages[0]


def library_packages(program):
    """The Debian packages that hold the shared libraries the program loads."""
    packages = set()
    for line in run("ldd", program).splitlines():
        match = re.search(r"=> (/\S+)", line)
        if not match:
            continue
        path = os.path.realpath(match.group(1))
        candidates = {match.group(1), path}
        for p in list(candidates):  # merged /usr: dpkg may know either path
            candidates.add(p[4:] if p.startswith("/usr/") else "/usr" + p)
        owner = None
        for candidate in candidates:
            found = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
            if found.returncode == 0:
                owner = found.stdout.split(":")[0].strip()
                break
        assert owner, f"no package holds {match.group(1)}"
        packages.add(owner)
    return packages


def check_contents(package, work):
    fields = run("dpkg-deb", "-f", package, "Package", "Architecture", "Depends")
    assert re.search(r"^Package: tovak$", fields, re.M), fields
    depends = re.search(r"^Depends: (.*)$", fields, re.M)
    assert depends, fields
    named = {d.strip().split(" ")[0] for d in depends.group(1).split(",")}
    listing = run("dpkg-deb", "-c", package)
    for path in FILES:
        assert re.search(r" " + re.escape(path) + r"(\.gz)?$", listing, re.M), listing
    tree = os.path.join(work, "tree")
    run("dpkg-deb", "-x", package, tree)
    with open(os.path.join(tree, "usr", "share", "tovak", "ZARADUZ"), "rb") as f:
        assert f.read() == x.standard_catalogue_bytes(), "the packaged catalogue differs"
    if shutil.which("ldd") and shutil.which("dpkg"):
        needed = library_packages(os.path.join(tree, "usr", "bin", "tovak"))
        missing = needed - named
        assert not missing, f"Depends ({depends.group(1)}) lacks {sorted(missing)}"
    print(f"Depends: {depends.group(1)}")


def installed():
    result = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", "tovak"],
                            capture_output=True, text=True)
    return result.returncode == 0 and "installed" in result.stdout.split()


def apt_get(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return run("apt-get", "-y", "-o", "DPkg::Lock::Timeout=120", *args, env=env)


def check_install(package):
    """Installs the package, runs it, and always removes it again."""
    apt_get("install", "--no-install-recommends", os.path.abspath(package))
    try:
        assert installed(), "dpkg does not list tovak after the install"
        assert os.path.isfile("/usr/share/tovak/ZARADUZ")
        page = run("man", "-w", "tovak").strip() if shutil.which("man") else None
        assert page is None or page.startswith("/usr/share/man/man1/tovak.1"), page
        standard = x.read_catalogue(x.standard_catalogue_bytes())
        load_on_enter("/usr/bin/tovak", standard.categories)
    finally:
        apt_get("remove", "--purge", "tovak")
    assert not installed(), "tovak is still installed"
    assert not os.path.exists("/usr/bin/tovak") and not os.path.exists("/usr/share/tovak")


def instrumented(build):
    """True for a sanitizer or fuzzing build: not one to make packages of."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            cache = f.read()
    except OSError:
        return False
    return bool(re.search(r"^TOVAK_(SANITIZE|BUILD_FUZZ):BOOL=ON$", cache, re.M))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("what", choices=("contents", "install"))
    args = parser.parse_args()
    if not shutil.which(args.cpack) or not shutil.which("dpkg-deb"):
        skip("cpack or dpkg-deb is not installed")
    if instrumented(args.build):
        skip("packages are made from plain builds, not sanitizer or fuzzing ones")
    if args.what == "install":
        if os.geteuid() != 0:
            skip("installing a package needs root")
        if not shutil.which("apt-get") or not shutil.which("dpkg") or not shutil.which("tmux"):
            skip("apt-get, dpkg or tmux is not installed")
    work = tempfile.mkdtemp(prefix="tovak-deb-")
    try:
        package = make_package(args.cpack, args.build, work)
        if args.what == "contents":
            check_contents(package, work)
        else:
            with open(LOCK_FILE, "w") as lock:  # one install at a time on this machine
                fcntl.flock(lock, fcntl.LOCK_EX)
                if installed() or os.path.exists("/usr/bin/tovak"):
                    skip("a tovak is already installed; it is left alone")
                check_install(package)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
