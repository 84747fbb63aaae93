"""The commands for scripts over pipes, as a script that talks to them sees
them: a batch in a coprocess answers each request while its input is still
open, and one read from a file in large writes; its memory stays flat however many requests come and however long a
bad line is; the catalogue comes from standard input with -c -, and
/dev/stdin or a FIFO is refused with that advice; a catalogue whose lines end
in LF alone is answered with a one-line hint; a megabyte typed as a unit is
not written back whole; --check finds a shipped catalogue by name from any
directory, and keeps a file name's control bytes off the terminal."""

import os
import resource
import select
import subprocess
import tempfile

import expected_table as x
import tmux_driver as e2e


def run(binary, cwd, *options, stdin=b""):
    return subprocess.run([binary, *options], cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=e2e.DEFAULT_TIMEOUT)


def read_line(stream, timeout=5.0):
    """One line from the pipe, or None when none comes within `timeout`."""
    data = b""
    while not data.endswith(b"\n"):
        ready, _, _ = select.select([stream], [], [], timeout)
        if not ready:
            return None
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            break
        data += chunk
    return data


def coprocess(binary, cwd):
    """Each answer comes while standard input stays open, in value and JSON."""
    for fmt, requests, check in (
            ("value", [b"--unit in --amount 12 --to ft\n", b"--unit kg --to g\n"],
             [lambda a: a == b"1\n", lambda a: a == b"1000\n"]),
            ("json", [b"--unit mi --to km\n"], [lambda a: b'"request":1' in a and a.endswith(b"}\n")])):
        proc = subprocess.Popen([binary, "--batch", "--format", fmt], cwd=cwd, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            for request, ok in zip(requests, check):
                proc.stdin.write(request)
                proc.stdin.flush()
                answer = read_line(proc.stdout)
                assert answer is not None and ok(answer), (fmt, request, answer)
            # A refused request says so on standard error at once too.
            proc.stdin.write(b"--unit nothing-such\n")
            proc.stdin.flush()
            said = read_line(proc.stderr)
            assert said == b"tovak: batch line %d: no unit is named 'nothing-such'" % (len(requests) + 1) + \
                said[said.index(b"' ") + 1:], said
        finally:
            proc.stdin.close()
            proc.wait(timeout=e2e.DEFAULT_TIMEOUT)
        assert proc.returncode == 2, (fmt, proc.returncode)
        proc.stdout.close()
        proc.stderr.close()


def full_buffer(binary, cwd):
    """A coprocess that writes exactly a read buffer's worth of requests (64
    KiB) and then waits gets its answers: a full read does not mean that
    more input is on its way."""
    request = b"--unit m --to m\n"  # 16 bytes: 4096 of them fill 64 KiB
    proc = subprocess.Popen([binary, "--batch", "--format", "value"], cwd=cwd, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        proc.stdin.write(request * 4096)
        proc.stdin.flush()
        got = b""
        while got.count(b"\n") < 4096:
            ready, _, _ = select.select([proc.stdout], [], [], 5.0)
            assert ready, ("no answer within 5 s", got.count(b"\n"))
            chunk = os.read(proc.stdout.fileno(), 1 << 16)
            assert chunk, "the batch ended"
            got += chunk
        assert got == b"1\n" * 4096, got[:40]
    finally:
        proc.stdin.close()
        proc.wait(timeout=e2e.DEFAULT_TIMEOUT)
        proc.stdout.close()
        proc.stderr.close()
    assert proc.returncode == 0, proc.returncode


def large_writes(binary, cwd):
    """A batch read from a file is answered in large writes, not one a line:
    10,000 answers of a few bytes each in no more than a handful of writes
    (strace counts them). Without strace (or ptrace) there is nothing to
    count, and it says so."""
    if subprocess.run(["sh", "-c", "command -v strace && strace -o /dev/null true"],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        print("large_writes: strace cannot run here, not counted")
        return
    requests = os.path.join(cwd, "requests")
    with open(requests, "wb") as f:
        f.write(b"--unit mi --to km\n" * 10000)
    log = os.path.join(cwd, "writes")
    # The leak checker of a sanitizer build cannot run under ptrace; the
    # other tests check for leaks.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    with open(requests, "rb") as given:
        result = subprocess.run(["strace", "-o", log, "-e", "trace=write", binary, "--batch", "--format", "value"],
                                cwd=cwd, stdin=given, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=e2e.DEFAULT_TIMEOUT, env=env)
    assert result.returncode == 0 and result.stdout == b"1.609344\n" * 10000, result.stderr
    with open(log) as f:
        writes = [line for line in f if line.startswith("write(1,")]
    assert 1 <= len(writes) <= 4, len(writes)


def peak_kib(binary, cwd, make_input):
    """The peak resident memory of one batch run fed by `make_input` (a
    generator of byte chunks) through a pipe, its output thrown away."""
    script = ("import resource, subprocess, sys\n"
              "p = subprocess.Popen(sys.argv[1:], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,"
              " stderr=subprocess.DEVNULL)\n"
              "for chunk in iter(lambda: sys.stdin.buffer.read(1 << 20), b''):\n"
              "    p.stdin.write(chunk)\n"
              "p.stdin.close(); p.wait()\n"
              "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    proc = subprocess.Popen(["python3", "-c", script, binary, "--batch", "--format", "csv"], cwd=cwd,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    for chunk in make_input():
        proc.stdin.write(chunk)
    proc.stdin.close()
    out = proc.stdout.read()
    proc.wait(timeout=120)
    return int(out)


def flat_memory(binary, cwd):
    """A thousand times the requests, or a 32 MB bad line, need no more memory than
    a few requests (the held output and the line are bounded, not the input)."""
    request = b"--table 1 --unit mi --to km --to ft\n"

    def requests(count):
        def make():
            block = request * 10000
            for _ in range(count // 10000):
                yield block
            yield request * (count % 10000)
        return make

    if e2e.sanitized(binary):
        # AddressSanitizer holds freed blocks back in its quarantine, so the
        # peak grows with the count of requests whatever the program holds.
        print("flat memory: not measured in a build with AddressSanitizer")
        return
    small = peak_kib(binary, cwd, requests(1000))
    many = peak_kib(binary, cwd, requests(1000000))
    assert many - small <= 1024, (small, many)
    long_line = peak_kib(binary, cwd, lambda: iter([b"--unit " + b"x" * (1 << 20)] * 32 + [b"\n" + request]))
    assert long_line - small <= 1024, (small, long_line)


def long_lines(binary, cwd):
    """A line over 64 KiB is refused by its number; the lines after it are answered."""
    result = run(binary, cwd, "--batch", "--format", "value",
                 stdin=b"--unit kg --to g\n--unit " + b"k" * (64 * 1024) + b"\n--unit km --to m\n")
    assert result.returncode == 2, result.returncode
    assert result.stdout == b"1000\n1000\n", result.stdout
    assert result.stderr == b"tovak: batch line 2: the request is longer than 65536 bytes (64 KiB)\n", \
        result.stderr


def echoed_input(binary, cwd):
    """A unit name of 120 KB (near the bound of one argument) comes back as its first 64 characters and "..."."""
    result = run(binary, cwd, "--unit", "\u00b5" * 60000)
    assert result.returncode == 2, result.returncode
    assert result.stderr.startswith(("tovak: no unit is named '" + "\u00b5" * 64 + "...'").encode()), \
        result.stderr[:200]
    assert len(result.stderr) < 400, len(result.stderr)


def catalogue_from_input(binary, cwd):
    """-c - reads the catalogue from standard input, and --check - checks it;
    /dev/stdin and a FIFO say to give -c -."""
    trade = open(os.path.join(os.path.join(x.SOURCE_DIR, "data"), "TRADE"), "rb").read()
    listed = run(binary, cwd, "-c", "-", "--list", stdin=trade)
    assert listed.returncode == 0 and listed.stderr == b"", listed
    assert listed.stdout == run(binary, cwd, "-c", os.path.join(os.path.join(x.SOURCE_DIR, "data"), "TRADE"), "--list").stdout
    advice = "; to read the catalogue from standard input, give -c -\n"
    refused = run(binary, cwd, "-c", "/dev/stdin", "--list", stdin=trade)
    assert refused.returncode == 3 and refused.stderr.decode().endswith(advice), refused
    fifo = os.path.join(cwd, "pipe")
    os.mkfifo(fifo)
    refused = run(binary, cwd, "-c", fifo, "--unit", "m")
    assert refused.returncode == 3 and refused.stderr.decode().endswith(advice), refused
    batch = run(binary, cwd, "-c", "-", "--batch", stdin=b"--unit m\n")
    assert batch.returncode == 2 and batch.stdout == b"", batch
    assert batch.stderr.decode().splitlines() == [
        "tovak: --batch reads its requests from standard input: give the catalogue as a file, not -c -",
        "Try 'tovak --help' for more information."], batch.stderr
    # --check - checks the catalogue on standard input as it checks a file.
    checked = run(binary, cwd, "--check", "-", stdin=trade)
    assert checked.returncode == 0 and checked.stdout == run(
        binary, cwd, "--check", os.path.join(x.SOURCE_DIR, "data", "TRADE")).stdout.replace(
        os.path.join(x.SOURCE_DIR, "data", "TRADE").encode(), b"-"), checked
    faulty = run(binary, cwd, "--check", "-", stdin=b"LENGTH,m\r\nmetre,m,1\r\nfoot,ft,0.3048x\r\n///\r\n")
    assert faulty.returncode == 1 and faulty.stdout.decode().startswith(
        '-:3: the value "0.3048x" of unit "foot" reads only as 0.3048'), faulty


def lf_line_ends(binary, cwd):
    """A catalogue saved with LF line ends: a one-line hint, then the reader's answer."""
    path = os.path.join(cwd, "lf cat")
    with open(path, "wb") as f:
        f.write(b"LENGTH,m\nmetre,m,1\nkilometre,km,1000\n///\n")
    hint = ("tovak: the lines of the catalogue '%s' end in LF alone, not CR LF, and are read as run "
            "together; convert the file with: sed -i 's/\\r*$/\\r/' '%s'" % (path, path))
    result = run(binary, cwd, "-c", path, "--list")
    assert result.returncode == 0 and result.stderr.decode().splitlines() == [hint], result
    result = run(binary, cwd, "-c", path, "--batch", stdin=b"--table 1\n")
    assert result.stderr.decode().splitlines()[0] == hint, result.stderr
    piped = run(binary, cwd, "-c", "-", "--list", stdin=open(path, "rb").read())
    assert piped.stderr.decode().splitlines()[0].endswith("convert it with: sed 's/\\r*$/\\r/'"), piped.stderr
    # The hint's own command gives the file the reader wants: then no hint.
    subprocess.run(["sh", "-c", hint.split("convert the file with: ")[1]], check=True)
    fixed = run(binary, cwd, "-c", path, "--unit", "km", "--to", "m", "--format", "value")
    assert (fixed.returncode, fixed.stdout, fixed.stderr) == (0, b"1000\n", b""), fixed


def check_by_name(binary, cwd):
    """--check SCIENCE from a directory without it finds the shipped file."""
    by_name = run(binary, cwd, "--check", "SCIENCE")
    by_path = run(binary, cwd, "--check", os.path.join(os.path.join(x.SOURCE_DIR, "data"), "SCIENCE"))
    assert by_name.returncode == by_path.returncode == 0, (by_name, by_path)
    assert by_name.stdout == by_path.stdout and by_name.stdout.endswith(b" 0 problems\n"), by_name


def check_control_bytes(binary, cwd):
    """A file name with an escape and a catalogue with a C1 CSI reach the
    terminal as \\xNN; the advice's command still names the file."""
    name = os.path.join(cwd, "x\x1b[7m REV")
    with open(name, "wb") as f:
        f.write(b"LENGTH,m\r\nm\xc2\x9b2J,m,1\r\n///\r\n")
    result = run(binary, cwd, "--check", name)
    assert result.returncode == 1, result
    out = result.stdout
    assert b"\x1b" not in out and b"\x9b" not in out, out
    lines = out.decode().splitlines()
    assert lines[0].startswith(name.replace("\x1b", "\\x1b") + ":2: "), lines
    command = lines[0].split("convert the file with: ")[1]
    assert command == "iconv -f UTF-8 -t CP437 $'%s' > NEWFILE" % name.replace("\x1b", "\\x1b"), command
    # The shell reads the quoted word as the file's own name.
    word = command[len("iconv -f UTF-8 -t CP437 "):-len(" > NEWFILE")]
    named = subprocess.run(["bash", "-c", "printf %s " + word], stdout=subprocess.PIPE)
    assert named.stdout == name.encode(), named


def main():
    binary = e2e.program_from_args()
    with tempfile.TemporaryDirectory(prefix="tovak-streams-") as cwd:
        with open(os.path.join(cwd, "ZARADUZ"), "wb") as f:
            f.write(x.standard_catalogue_bytes())
        coprocess(binary, cwd)
        full_buffer(binary, cwd)
        large_writes(binary, cwd)
        long_lines(binary, cwd)
        flat_memory(binary, cwd)
        echoed_input(binary, cwd)
        catalogue_from_input(binary, cwd)
        lf_line_ends(binary, cwd)
        check_by_name(binary, cwd)
        check_control_bytes(binary, cwd)
    print("ok")


if __name__ == "__main__":
    main()
