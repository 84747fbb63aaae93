"""The Debian package that `cpack -G DEB` makes. A package installs under
/usr, so it is made from a build of its own, configured for that prefix as
docs/packaging.md says (-DCMAKE_INSTALL_PREFIX=/usr, no tests), under
BUILD_DIR/package-builds/; its compiler, build type, maintainer and runtime
option are those of BUILD_DIR. Each check unpacks the package with
dpkg-deb -x in a temporary directory; nothing is installed into or removed
from the system.

    package_deb.py --build BUILD_DIR make
        configures and builds package-builds/one and makes its package there
        (the other checks use that package).
    package_deb.py --build BUILD_DIR contents
        its name, its files under /usr, the catalogue it carries, the
        changelog, copyright file, manual page and the catalogue's notes as
        Debian wants them, every file dated by the changelog, a stripped and
        hardened program, and a Depends that names the package of every
        shared library the program needs.
    package_deb.py --build BUILD_DIR run
        runs the unpacked /usr/bin/tovak under tmux from an empty directory
        (Enter alone loads the catalogue beside it, in the unpacked
        usr/share/tovak), and renders the unpacked manual page with man.
    package_deb.py --build BUILD_DIR compiled-path
        runs the unpacked program's --list where it cannot find itself (a
        mount namespace with /proc hidden), with the unpacked usr/share laid
        over /usr/share: it must find the catalogue in /usr/share/tovak, the
        directory compiled into it. Exits with 77 where no mount namespace can
        be made.
    package_deb.py --build BUILD_DIR reproducible
        builds the same source again in another directory (package-builds/two)
        and makes both packages with one SOURCE_DATE_EPOCH: they must be the
        same bytes, with every file dated by it.
    package_deb.py --build BUILD_DIR lintian
        runs lintian on the package: no error, no warning and no info; the
        only override is the one for the placeholder maintainer address. Exits
        with 77 (skipped) without lintian, and for a build that links the
        runtime in (a standalone program, not one a distribution takes).

Exits with 77 when cpack or dpkg-deb is missing, and for a sanitizer or
fuzzing build (whose program needs its sanitizer libraries).
"""

import argparse
import datetime
import email.utils
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import expected_table as x  # noqa: E402
from install_run import check_manual_page, load_on_enter  # noqa: E402

SKIPPED = 77
FILES = ("./usr/bin/tovak", "./usr/share/man/man1/tovak.1.gz",
         "./usr/share/doc/tovak/copyright", "./usr/share/doc/tovak/changelog.gz",
         "./usr/share/doc/tovak/README.md.gz",
         "./usr/share/bash-completion/completions/tovak",
         "./usr/share/zsh/vendor-completions/_tovak") + tuple(
             f"./usr/share/tovak/{name}" for name in x.SHIPPED_CATALOGUES)
# The settings of the test build that its package build takes over.
INHERITED = ("CMAKE_BUILD_TYPE", "CMAKE_CXX_COMPILER", "TOVAK_MAINTAINER", "TOVAK_STATIC_RUNTIME",
             "TOVAK_HARDENING")
JOBS = "4"
PLACEHOLDER_ADDRESS = "tovak@localhost"
# What the package's override may hide from lintian: the placeholder address.
MAINTAINER_TAGS = ("bogus-mail-host", "bogus-mail-host-in-debian-changelog")


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIPPED)


def run(*command, timeout=300, **options):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **options)
    assert result.returncode == 0, f"{' '.join(command)}:\n{result.stdout}{result.stderr}"
    return result.stdout


def package_build(build, name):
    return os.path.join(build, "package-builds", name)


def build_package(cmake, cpack, build, name, epoch=None):
    """Configures and builds the package build NAME from the source, as the
    package command of docs/packaging.md does, and makes its package; returns its path."""
    tree = package_build(build, name)
    settings = [f"-D{key}={cache_value(build, key)}" for key in INHERITED
                if cache_value(build, key) is not None]
    run(cmake, "-S", SOURCE_DIR, "-B", tree, "-DCMAKE_INSTALL_PREFIX=/usr", "-DTOVAK_BUILD_TESTS=OFF",
        *settings)
    run(cmake, "--build", tree, "-j", JOBS, timeout=900)
    out = os.path.join(tree, "packages")
    shutil.rmtree(out, ignore_errors=True)
    env = dict(os.environ)
    env.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = str(epoch)
    run(cpack, "-G", "DEB", "-B", out, "--config", os.path.join(tree, "CPackConfig.cmake"), env=env)
    return the_package(out)


def the_package(out):
    packages = glob.glob(os.path.join(out, "*.deb"))
    assert len(packages) == 1, packages
    return packages[0]


def file_times(package):
    """The time stamps of the files in the package, as dpkg-deb lists them."""
    listing = run("dpkg-deb", "-c", package, env=dict(os.environ, TZ="UTC0"))
    return set(re.findall(r" (\d{4}-\d{2}-\d{2} \d{2}:\d{2}) \./", listing))


def listing_time(epoch):
    return datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%d %H:%M")


def changelog_epoch():
    """The time of the changelog's latest entry."""
    with open(os.path.join(SOURCE_DIR, "packaging", "changelog.in")) as f:
        trailer = re.search(r"^ -- .*  (\w{3}, .*)$", f.read(), re.M).group(1)
    return int(email.utils.parsedate_to_datetime(trailer).timestamp())


def unpack(package, work):
    tree = os.path.join(work, "tree")
    run("dpkg-deb", "-x", package, tree)
    return tree


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        match = re.search(rf"^{name}:\w+=(.*)$", f.read(), re.M)
    return match.group(1) if match else None


def project_version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as f:
        return re.search(r"project\(tovak VERSION (\S+)", f.read()).group(1)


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


def check_gzip_header(path):
    """Compressed as Debian wants: gzip -9 without the name or time stamp."""
    with open(path, "rb") as f:
        header = f.read(10)
    assert header[:3] == b"\x1f\x8b\x08", f"{path} is not gzip"
    assert header[3] & 0x08 == 0, f"{path} keeps the file's name"
    assert header[4:8] == b"\0\0\0\0", f"{path} keeps a time stamp"
    assert header[8] == 2, f"{path} is not compressed with gzip -9"


def check_documents(tree, maintainer):
    doc = os.path.join(tree, "usr", "share", "doc", "tovak")
    check_gzip_header(os.path.join(doc, "changelog.gz"))
    check_gzip_header(os.path.join(tree, "usr", "share", "man", "man1", "tovak.1.gz"))
    # The notes on the standard catalogue, as data/README.md has them.
    check_gzip_header(os.path.join(doc, "README.md.gz"))
    with gzip.open(os.path.join(doc, "README.md.gz"), "rb") as f, \
            open(os.path.join(SOURCE_DIR, "data", "README.md"), "rb") as source:
        assert f.read() == source.read(), "the packaged README.md.gz differs from data/README.md"

    with gzip.open(os.path.join(doc, "changelog.gz"), "rt") as f:
        changelog = f.read()
    heading = re.match(r"tovak \(([^)]+)\) \w+; urgency=\w+\n\n  \* ", changelog)
    assert heading, changelog
    assert heading.group(1) == project_version(), f"the latest entry is {heading.group(1)}"
    trailers = re.findall(r"^ -- (.+?)  (\w{3}, \d{2} \w{3} \d{4} [\d:]{8} [+-]\d{4})$", changelog, re.M)
    entries = re.findall(r"^tovak \(", changelog, re.M)
    assert len(trailers) == len(entries), changelog
    assert all(name == maintainer for name, _ in trailers), (trailers, maintainer)

    with open(os.path.join(doc, "copyright")) as f:
        copyright_file = f.read()
    with open(os.path.join(SOURCE_DIR, "LICENSE")) as f:
        licence = f.read()
    assert licence.startswith("MIT License\n\nCopyright (c) "), licence[:80]
    assert "the tovak authors" in licence.splitlines()[2]
    assert copyright_file.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"), copyright_file
    paragraph = re.search(r"^Files: \*\nCopyright: (.+)\nLicense: Expat\n((?: .*\n)+)", copyright_file, re.M)
    assert paragraph, copyright_file
    assert paragraph.group(1).endswith("the tovak authors"), paragraph.group(1)
    # The licence text is LICENSE's permission notice, line for line.
    shipped = [line[1:] for line in paragraph.group(2).splitlines()]
    shipped = ["" if line == "." else line for line in shipped]
    notice = licence[licence.index("Permission is hereby granted"):].rstrip("\n").splitlines()
    assert shipped == notice, "the copyright file's licence text differs from LICENSE"


def elf(program, *options):
    return run("readelf", "-W", *options, program)


def check_program(program, static_runtime):
    """Stripped, PIE, full RELRO, stack protector, fortified calls; linked to
    the system's shared terminfo library and C++ runtime unless the build
    links them in, and never to curses, which the program does not use."""
    sections = elf(program, "-S")
    for name in (".symtab", ".debug_info", ".comment", ".note "):
        assert name not in sections, f"the program keeps its {name.strip()} section"
    assert "Position-Independent Executable" in elf(program, "-h")
    dynamic = elf(program, "-d")
    assert re.search(r"\(FLAGS_1\)\s+Flags: .*\bNOW\b.*\bPIE\b", dynamic), dynamic
    assert "GNU_RELRO" in elf(program, "-l")
    symbols = elf(program, "--dyn-syms")
    assert "__stack_chk_fail" in symbols, "no stack protector"
    assert re.search(r"__\w+_chk\b", symbols.replace("__stack_chk_fail", "")), "no fortified calls"
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic))
    shared = {"libtinfo.so.6", "libstdc++.so.6"}
    assert not any(name.startswith(("libncurses", "libtinfow")) for name in needed), needed
    if static_runtime:
        assert not needed & shared, needed
    else:
        assert shared <= needed, needed


def check_contents(package, work, build):
    fields = run("dpkg-deb", "-f", package, "Package", "Maintainer", "Depends")
    assert re.search(r"^Package: tovak$", fields, re.M), fields
    maintainer = re.search(r"^Maintainer: (.*)$", fields, re.M).group(1)
    assert maintainer == cache_value(build, "TOVAK_MAINTAINER"), fields
    depends = re.search(r"^Depends: (.*)$", fields, re.M)
    assert depends, fields
    named = {d.strip().split(" ")[0] for d in depends.group(1).split(",")}
    listing = run("dpkg-deb", "-c", package)
    for path in FILES:
        assert re.search(r" " + re.escape(path) + r"$", listing, re.M), listing
    # bash-completion sources the completion, zsh autoloads its own; neither
    # is a program of its own.
    for path in ("bash-completion/completions/tovak", "zsh/vendor-completions/_tovak"):
        assert re.search(r"^-rw-r--r-- .* \./usr/share/" + re.escape(path) + "$", listing, re.M), listing
    tree = unpack(package, work)
    for name in x.SHIPPED_CATALOGUES:
        with open(os.path.join(tree, "usr", "share", "tovak", name), "rb") as f:
            assert f.read() == x.shipped_catalogue_bytes(name), f"the packaged {name} differs"
    check_documents(tree, maintainer)
    # Without SOURCE_DATE_EPOCH, every file is dated by the changelog.
    assert file_times(package) == {listing_time(changelog_epoch())}, file_times(package)
    program = os.path.join(tree, "usr", "bin", "tovak")
    static_runtime = cache_value(build, "TOVAK_STATIC_RUNTIME") == "ON"
    if shutil.which("readelf"):
        check_program(program, static_runtime)
    if shutil.which("ldd") and shutil.which("dpkg"):
        needed = library_packages(program)
        missing = needed - named
        assert not missing, f"Depends ({depends.group(1)}) lacks {sorted(missing)}"
    if not static_runtime and cache_value(build, "TOVAK_DPKG_SHLIBDEPS") not in (None, "", "TOVAK_DPKG_SHLIBDEPS-NOTFOUND"):
        for name in ("libtinfo6", "libstdc++6"):
            assert name in named, f"Depends ({depends.group(1)}) lacks {name}"
        assert not any(name.startswith("libncurses") for name in named), depends.group(1)
    print(f"Depends: {depends.group(1)}")


def check_run(package, work):
    """The unpacked program finds the catalogue of its own tree."""
    tree = unpack(package, work)
    if shutil.which("man") or shutil.which("groff"):
        check_manual_page(os.path.join(tree, "usr", "share", "man", "man1", "tovak.1.gz"))
    standard = x.read_catalogue(x.standard_catalogue_bytes())
    load_on_enter(os.path.join(tree, "usr", "bin", "tovak"), standard.categories)


def check_compiled_path(package, work):
    """With /proc hidden the program cannot tell where it is: it must find its
    catalogue in the data directory compiled into it, /usr/share/tovak, which
    the unpacked usr/share is laid over. Without that layer it must find
    none, or the check would prove nothing."""
    tree = unpack(package, work)
    program = os.path.join(tree, "usr", "bin", "tovak")
    empty = os.path.join(work, "empty")
    os.makedirs(empty)
    found = subprocess.run([program, "--list"], cwd=empty, capture_output=True, text=True, timeout=60)
    assert found.returncode == 0 and found.stdout, found.stdout + found.stderr
    standard = x.read_catalogue(x.standard_catalogue_bytes())
    assert found.stdout.startswith(f" 1 {standard.categories[0].name.decode('cp437')} ["), found.stdout[:200]

    namespace = ["unshare", "--mount"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
    script = """set -e
if [ "$3" = layered ]; then
  mount -t overlay overlay -o "lowerdir=$1/usr/share:/usr/share" /usr/share
fi
mount -t tmpfs tmpfs /proc
echo "namespace made" >&2
cd "$2"
exec "$1/usr/bin/tovak" --list"""

    def hidden(layer):
        return subprocess.run(namespace + ["sh", "-c", script, "sh", tree, empty, layer],
                              capture_output=True, text=True, timeout=60)

    if shutil.which("unshare") is None:
        skip("unshare is not installed")
    bare = hidden("bare")
    if "namespace made" not in bare.stderr:
        skip(f"no mount namespace with /proc hidden can be made here: {bare.stderr.strip()}")
    if not os.path.exists("/usr/share/tovak/ZARADUZ"):
        assert bare.returncode == 3 and not bare.stdout, (bare.returncode, bare.stdout, bare.stderr)
        assert "(error 53)" in bare.stderr, bare.stderr
    layered = hidden("layered")
    assert "namespace made" in layered.stderr, layered.stderr
    assert layered.returncode == 0, layered.stderr
    assert layered.stdout == found.stdout, layered.stdout[:400]


def check_reproducible(cmake, cpack, build, package):
    """Another build of the same source, in another directory, gives the
    same package bytes when both are made with one SOURCE_DATE_EPOCH."""
    epoch = changelog_epoch() + 86400 * 3 + 3600
    again = build_package(cmake, cpack, build, "two", epoch)
    tree = os.path.dirname(os.path.dirname(package))
    out = tempfile.mkdtemp(prefix="tovak-deb-")
    try:
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
        run(cpack, "-G", "DEB", "-B", out, "--config", os.path.join(tree, "CPackConfig.cmake"), env=env)
        first = the_package(out)
        assert file_times(first) == {listing_time(epoch)}, file_times(first)
        with open(first, "rb") as a, open(again, "rb") as b:
            assert a.read() == b.read(), f"{first} and {again} differ"
    finally:
        shutil.rmtree(out, ignore_errors=True)


def check_lintian(package, work):
    tree = unpack(package, work)
    overrides = os.path.join(tree, "usr", "share", "lintian", "overrides", "tovak")
    maintainer = run("dpkg-deb", "-f", package, "Maintainer").strip()
    # The override ships only with the placeholder address, and only for it.
    assert os.path.exists(overrides) == (f"<{PLACEHOLDER_ADDRESS}>" in maintainer), maintainer
    report = run("lintian", "--fail-on", "none", "--pedantic", "--display-info", "--display-experimental",
                 "--show-overrides", "--no-tag-display-limit", package, timeout=600)
    print(report, end="")
    # Errors and warnings, and the infos too (such as hardening-no-bindnow or
    # binary-has-unneeded-section); the pedantic and experimental tags are shown only.
    problems = [line for line in report.splitlines() if re.match(r"[EWI]: ", line)]
    for line in report.splitlines():
        tag = re.match(r"O: [^:]+: (\S+)(.*)$", line)
        if tag and not (tag.group(1) in MAINTAINER_TAGS and PLACEHOLDER_ADDRESS in tag.group(2)):
            problems.append(f"{line} (an override for more than the maintainer address)")
    if os.path.exists(overrides):
        with open(overrides) as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#") and not re.match(
                        rf"tovak: ({'|'.join(MAINTAINER_TAGS)}) .*{re.escape(PLACEHOLDER_ADDRESS)}", line):
                    problems.append(f"the override file also hides: {line}")
    assert not problems, "lintian:\n" + "\n".join(problems)


def instrumented(build):
    """True for a sanitizer or fuzzing build: not one to make packages of."""
    return "ON" in (cache_value(build, "TOVAK_SANITIZE"), cache_value(build, "TOVAK_BUILD_FUZZ"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("what", choices=("make", "contents", "run", "compiled-path", "reproducible",
                                         "lintian"))
    args = parser.parse_args()
    if not shutil.which(args.cpack) or not shutil.which("dpkg-deb"):
        skip("cpack or dpkg-deb is not installed")
    if instrumented(args.build):
        skip("packages are made from plain builds, not sanitizer or fuzzing ones")
    if args.what == "make":
        print(build_package(args.cmake, args.cpack, args.build, "one"))
        return 0
    tree = package_build(args.build, "one")
    package = the_package(os.path.join(tree, "packages"))
    if args.what == "lintian":
        if not shutil.which("lintian"):
            skip("lintian is not installed (tools/deps.sh --test installs it)")
        if cache_value(tree, "TOVAK_STATIC_RUNTIME") == "ON":
            skip("a build with TOVAK_STATIC_RUNTIME=ON is a standalone program, not one to package")
    if args.what == "run" and not shutil.which("tmux"):
        skip("tmux is not installed")
    work = tempfile.mkdtemp(prefix="tovak-deb-")
    try:
        {"contents": lambda: check_contents(package, work, tree),
         "run": lambda: check_run(package, work),
         "compiled-path": lambda: check_compiled_path(package, work),
         "reproducible": lambda: check_reproducible(args.cmake, args.cpack, args.build, package),
         "lintian": lambda: check_lintian(package, work)}[args.what]()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
