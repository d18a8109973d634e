"""Timings shared by the benchmarks: a whole run, two programs side by side, and the first frame
a program draws on a fresh 80x25 pseudo-terminal."""
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import subprocess
import termios
import time


def timed(argv, **run):
    """ms of one run of `argv` (which must succeed), its output discarded; `run` goes to
    subprocess.run (cwd, env)."""
    start = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, **run)
    return (time.perf_counter() - start) * 1000.0


def dry_run_medians(binary, work, forms, runs):
    """The median seconds of `runs` runs of `binary batch --dry-run` on each of `forms` (paths under
    `work`), taken by turns; a run that fails counts as it took."""
    times = {form: [] for form in forms}
    for _ in range(runs):
        for form in forms:
            start = time.perf_counter()
            subprocess.run([binary, "batch", "--dry-run", os.path.join(work, form)], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False)
            times[form].append(time.perf_counter() - start)
    return {form: statistics.median(taken) for form, taken in times.items()}


def interleaved(name, runs, ours, peer):
    """Prints the medians of `runs` timings (ms) of the program (`ours`) and its peer, taken by
    turns, and their ratio."""
    a, b = [], []
    for i in range(runs):
        # alternate which goes first, so neither always meets a warmer machine
        if i % 2:
            b.append(peer())
            a.append(ours())
        else:
            a.append(ours())
            b.append(peer())
    ma, mb = statistics.median(a), statistics.median(b)
    print(f"{name}: tagmora median {ma:.2f} ms (min {min(a):.2f}), peer median {mb:.2f} ms "
          f"(min {min(b):.2f}); ratio {ma / mb:.2f}x ({runs} runs each)")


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
