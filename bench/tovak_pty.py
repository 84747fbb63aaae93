"""Runs tovak on a pseudo-terminal of 25 x 80 and drives it key by key.

The program is idle when it is blocked in poll() with no time-out (its wait
for a key) and has read every byte typed to it; only then is a key counted
as handled, and the bytes it sent to the terminal since the key are that
key's output. Linux only (/proc/PID/syscall, /proc/PID/schedstat).

Python 3 standard library only.
"""

import fcntl
import os
import select
import struct
import subprocess
import termios
import time

POLL_SYSCALLS = {"7": 3, "271": 3}  # poll: timeout is argument 3; ppoll: its timespec pointer
NO_TIMEOUT = {"0xffffffff", "0xffffffffffffffff", "0x0"}
READ_SYSCALL = "0"  # a program that reads its keys with a blocking read() (less)

KEYS = {"ENTER": b"\r", "SPACE": b" ", "ESC": b"\x1b", "F2": b"\x1bOQ"}


class Tovak:
    """One run of the program on a pseudo-terminal."""

    def __init__(self, program, cwd, term="xterm-256color", locale="C.UTF-8", args=()):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
        env.update(TERM=term, LANG=locale, LC_ALL=locale)
        env.pop("TMUX", None)
        self.output = bytearray()
        self.chunks = []  # (arrival time in ns, byte count)
        self.started = time.perf_counter_ns()
        self.process = subprocess.Popen([program, *args], stdin=self.slave, stdout=self.slave,
                                        stderr=self.slave, cwd=cwd, env=env,
                                        start_new_session=True)
        self.pid = self.process.pid
        os.set_blocking(self.master, False)
        self.rusage = None
        self.status = None

    # --- what the process is doing -------------------------------------

    def program_pid(self):
        """The program's process: the one started, or, when that is a wrapper
        (strace, time, valgrind's launcher), its last descendant."""
        pid = self.pid
        for _ in range(8):
            try:
                with open(f"/proc/{pid}/task/{pid}/children") as file:
                    children = file.read().split()
            except OSError:
                return pid
            if not children:
                return pid
            pid = int(children[-1])
        return pid

    def _syscall(self):
        try:
            with open(f"/proc/{self.program_pid()}/syscall") as file:
                return file.read().split()
        except OSError:
            return []

    def waiting_for_key(self):
        """Blocked in poll() without a time-out, or in a read() (as less
        waits), with no typed byte left unread."""
        call = self._syscall()
        if call and call[0] == READ_SYSCALL:
            return self._nothing_pending()
        if not call or call[0] not in POLL_SYSCALLS:
            return False
        if call[POLL_SYSCALLS[call[0]]] not in NO_TIMEOUT:
            return False
        if call[0] == "7" and call[3] == "0x0":
            return False  # poll with a zero time-out returns at once
        return self._nothing_pending()

    def _nothing_pending(self):
        pending = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]
        return pending == 0

    def cpu_ns(self):
        """CPU time used so far, in nanoseconds (scheduler accounting)."""
        with open(f"/proc/{self.program_pid()}/schedstat") as file:
            return int(file.read().split()[0])

    def context_switches(self):
        """Voluntary and involuntary context switches so far."""
        counts = {}
        with open(f"/proc/{self.program_pid()}/status") as file:
            for line in file:
                if "ctxt_switches:" in line:
                    name, value = line.split(":")
                    counts[name.strip()] = int(value)
        return counts

    def peak_memory_kib(self):
        """The program's peak resident memory so far (VmHWM), in KiB."""
        with open(f"/proc/{self.program_pid()}/status") as file:
            for line in file:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmHWM")

    # --- output ----------------------------------------------------------

    def _read(self, timeout):
        """Reads what the terminal has; True when something came."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 1 << 16)
        except (BlockingIOError, OSError):
            return False
        if data:
            self.output += data
            self.chunks.append((time.perf_counter_ns(), len(data)))
        return bool(data)

    def wait_idle(self, limit=30.0):
        """Reads output until the program waits for a key; the time of the
        last byte that came before it did (ns since start), or None."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"tovak ended with status {self.process.returncode}")
            if self._read(0.001):
                continue
            if self.waiting_for_key():
                while self._read(0):
                    pass
                if self.waiting_for_key():
                    return self.chunks[-1][0] - self.started if self.chunks else None
        raise RuntimeError("tovak did not come to wait for a key")

    # --- input -----------------------------------------------------------

    def key(self, key):
        """Types one key and waits until it is handled; the bytes sent to the
        terminal meanwhile."""
        data = KEYS.get(key, key.encode() if isinstance(key, str) else key)
        mark = len(self.output)
        switches = sum(self.context_switches().values())
        os.write(self.master, data)
        # The key is handled once the program woke for it and waits again.
        deadline = time.monotonic() + 30
        while sum(self.context_switches().values()) == switches and time.monotonic() < deadline:
            self._read(0.0005)
        self.wait_idle()
        return bytes(self.output[mark:])

    def end(self, keys):
        """Types the keys that end the program and collects its resources."""
        for key in keys[:-1]:
            self.key(key)
        data = KEYS.get(keys[-1], keys[-1].encode())
        os.write(self.master, data)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            self._read(0.005)
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status, self.rusage = status, rusage
                self.process.returncode = os.waitstatus_to_exitcode(status)
                break
        while self._read(0.01):
            pass
        os.close(self.master)
        os.close(self.slave)
        if self.rusage is None:
            raise RuntimeError("tovak did not end")
        return self.rusage

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
