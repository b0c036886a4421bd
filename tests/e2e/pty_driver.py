"""Drives a program on a pseudo-terminal: keys go in, the screen comes out through pyte.

    with Pty([BIN, "login", url], env=env) as t:
        t.wait_for("User Name")
        t.type("admin"); t.press("enter")
        code = t.wait_exit()
        assert t.echo_on() and not t.alt_screen()

The terminal stays open after the program ends, so its final mode (echo, canonical input) can be
read; `raw` holds every byte the program wrote.
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import termios
import time

import pyte

KEYS = {
    "enter": "\r", "tab": "\t", "shift+tab": "\x1b[Z", "backspace": "\x7f", "delete": "\x1b[3~",
    "up": "\x1b[A", "down": "\x1b[B", "right": "\x1b[C", "left": "\x1b[D",
    "home": "\x1b[H", "end": "\x1b[F", "pgup": "\x1b[5~", "pgdown": "\x1b[6~",
    "esc": "\x1b", "ctrl+c": "\x03", "ctrl+d": "\x04", "space": " ", "alt+enter": "\x1b\r",
}

ALT_SCREEN = 1049 << 5   # pyte keeps private modes shifted by 5
CURSOR_VISIBLE = 25 << 5


def _set_size(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


class Pty:
    """The terminal is the program's controlling terminal. `stdin` and `stdout` (None: the terminal)
    may be given as for subprocess.Popen, e.g. subprocess.PIPE for `cat doc | skelda ... | tee log`;
    then use proc.stdin / proc.stdout."""

    def __init__(self, argv, env=None, cols=80, rows=24, cwd=None, stderr_to_pty=True, stdin=None, stdout=None):
        self.master, self.slave = os.openpty()
        _set_size(self.slave, cols, rows)
        slave = self.slave

        def become_terminal_owner():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(
            argv, stdin=slave if stdin is None else stdin, stdout=slave if stdout is None else stdout,
            stderr=slave if stderr_to_pty else subprocess.PIPE,
            env=env, cwd=cwd, preexec_fn=become_terminal_owner, close_fds=True)
        self.screen = pyte.Screen(cols, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        self.modes_seen = set()

    # Input
    def send(self, data):
        os.write(self.master, data.encode() if isinstance(data, str) else data)

    def press(self, *names, pause=0.05):
        """Named keys (see KEYS) or single characters, one write each."""
        for n in names:
            self.send(KEYS.get(n, n))
            # A lone ESC is only the esc key once the program has waited for more bytes.
            time.sleep(0.12 if n == "esc" else pause)

    def type(self, text):
        self.send(text)
        time.sleep(0.05)

    def resize(self, cols, rows):
        """New window size; the kernel sends SIGWINCH to the program."""
        _set_size(self.master, cols, rows)
        self.screen.resize(rows, cols)

    # Output
    def pump(self, timeout=0.05):
        end = time.time() + timeout
        while True:
            left = max(0.0, end - time.time())
            r, _, _ = select.select([self.master], [], [], left)
            if not r:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.raw += data
            self.stream.feed(data)
            self.modes_seen |= set(self.screen.mode)

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def output(self):
        return self.raw.decode("utf-8", "replace")

    def wait_for(self, what, timeout=5):
        """Waits until the screen shows `what` (a text, or a predicate on the screen text)."""
        check = what if callable(what) else (lambda s: what in s)
        end = time.time() + timeout
        while time.time() < end:
            self.pump(0.05)
            if check(self.text()):
                return self.text()
        raise AssertionError(f"timed out waiting for {what!r}; screen:\n{self.text()}")

    def wait_exit(self, timeout=5):
        end = time.time() + timeout
        while time.time() < end:
            self.pump(0.05)
            if self.proc.poll() is not None:
                self.pump(0.1)
                return self.proc.returncode
        raise AssertionError(f"program did not end; screen:\n{self.text()}")

    # Terminal state
    def lflag(self):
        return termios.tcgetattr(self.slave)[3]

    def echo_on(self):
        return bool(self.lflag() & termios.ECHO)

    def canonical(self):
        return bool(self.lflag() & termios.ICANON)

    def alt_screen(self):
        return ALT_SCREEN in self.screen.mode

    def cursor_visible(self):
        return CURSOR_VISIBLE in self.screen.mode

    def restored(self):
        """Echo and line input back on, the normal screen shown and the cursor visible."""
        return self.echo_on() and self.canonical() and not self.alt_screen() and self.cursor_visible()

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def run_with_stderr_on_pty(argv, env, new_session=False, settle=1.0):
    """Runs argv with standard input empty, standard output on a pipe and standard error on a
    pseudo-terminal; (exit status, stdout, stderr with "\r\n" read as "\n"). With `new_session`
    the process has no controlling terminal, so nothing can be asked."""
    master, slave = os.openpty()
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=slave, env=env,
                            start_new_session=new_session)
    os.close(slave)
    out = proc.stdout.read()
    proc.wait(timeout=30)
    err = b""
    while select.select([master], [], [], settle)[0]:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the terminal's other end is closed
            break
        if not chunk:
            break
        err += chunk
    os.close(master)
    return proc.returncode, out.decode(), err.decode().replace("\r\n", "\n")
