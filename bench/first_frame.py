"""The first frame a program draws on a fresh 80x25 pseudo-terminal, for the benchmarks."""
import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time


def bench_env():
    """The caller's environment without the program's own settings, in a UTF-8 xterm."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("TAGMORA_") and k != "NO_COLOR"}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    return env


def first_frame(argv, work, env, quiet):
    """ms from fork to the last byte of the first burst of output, and the burst's size.

    The burst ends when the program has been silent for `quiet` seconds: it then waits for a key.
    """
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(work)
        os.execve(argv[0], argv, env)
    last, total = None, 0
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            if last is not None:
                break
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        total += len(data)
        last = time.perf_counter()
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    return (last - start) * 1000.0, total
