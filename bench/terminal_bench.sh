#!/usr/bin/env bash
# Terminal benchmark (not a test): how fast the first frame appears, and how many bytes one
# arrow key costs compared with the cells it changes.
#
#   bash bench/terminal_bench.sh <tagmora binary> [runs]
#
# 1. Start-up: the binary runs on a fresh 80x25 pseudo-terminal (TERM=xterm-256color); the
#    time from fork to the last byte of its first burst of output (the first doupdate; the
#    program then waits for a key) is taken over many runs and the median reported.
# 2. One Down key in tmux: the bytes the program writes to the pane (tmux pipe-pane) against
#    the cells whose character or attributes differ between the captures before and after.
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-25}
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-bench.XXXXXX")
socket="tagmora-bench-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

BIN="$bin" RUNS="$runs" WORK="$work" SOCKET="$socket" PYTHONPATH="$(cd "$(dirname "$0")" && pwd)" python3 - <<'PY'
import os, re, statistics, subprocess, time
from timing import bench_env, first_frame

bin_path, runs, work, socket = os.environ["BIN"], int(os.environ["RUNS"]), os.environ["WORK"], os.environ["SOCKET"]
env = bench_env()
QUIET = 0.3

times, sizes = [], []
while len(times) < runs:
    ms, size = first_frame([bin_path], work, env, QUIET)
    if size < 4000:
        raise SystemExit(f"the first frame was only {size} bytes: not the main screen")
    times.append(ms)
    sizes.append(size)
times.sort()
print(f"start-up to first complete frame: median {statistics.median(times):.1f} ms "
      f"(min {times[0]:.1f}, max {times[-1]:.1f}, {runs} runs; first frame {statistics.median(sizes):.0f} bytes)")

def tmux(*args):
    return subprocess.run(["tmux", "-L", socket, *args], check=True, capture_output=True, text=True).stdout

SGR = re.compile(r"\x1b\[([0-9;]*)m")
def cells(screen):
    grid = []
    for line in screen.split("\n")[:25]:
        state, row, pos = "", [], 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                params = m.group(1)
                state = params if params in ("", "0") else state + ";" + params
                pos = m.end()
                continue
            row.append((line[pos], state))
            pos += 1
        grid.append(row)
    return grid

# Each cell's look as the full set of SGR parameters in effect, resolved through a tiny model.
def looks(grid):
    out = []
    for row in grid:
        resolved = []
        for ch, state in row:
            fg = bg = "d"; flags = set()
            for p in filter(None, state.split(";")):
                v = int(p)
                if v == 0: fg = bg = "d"; flags = set()
                elif 30 <= v <= 37 or 90 <= v <= 97 or v == 39: fg = v
                elif 40 <= v <= 47 or v == 49: bg = v
                else: flags.add(v)
            resolved.append((ch, fg, bg, frozenset(flags)))
        resolved += [(" ", "d", "d", frozenset())] * (80 - len(resolved))
        out.append(resolved)
    return out

conf = os.path.join(work, "tmux.conf")
with open(conf, "w") as f:
    f.write("set -g status off\nset -g escape-time 0\nset -g default-terminal tmux-256color\n")
tmux("-f", conf, "new-session", "-d", "-s", "bench", "-x", "80", "-y", "25",
     f"cd {work} && env -u NO_COLOR LANG=C.UTF-8 {bin_path}")
deadline = time.time() + 10
while "Change Directory" not in tmux("capture-pane", "-p", "-t", "bench"):
    if time.time() > deadline:
        raise SystemExit("the main screen did not appear")
    time.sleep(0.02)
time.sleep(0.3)

results = []
log = os.path.join(work, "pane.out")
for key in ["Down", "Down", "Right", "Up"]:
    before = looks(cells(tmux("capture-pane", "-p", "-e", "-N", "-t", "bench")))
    open(log, "w").close()
    tmux("pipe-pane", "-o", "-t", "bench", f"cat >> {log}")
    tmux("send-keys", "-t", "bench", key)
    time.sleep(0.4)
    tmux("pipe-pane", "-t", "bench")
    time.sleep(0.1)
    written = os.path.getsize(log)
    after = looks(cells(tmux("capture-pane", "-p", "-e", "-N", "-t", "bench")))
    changed = sum(1 for r in range(25) for c in range(80) if before[r][c] != after[r][c])
    glyph_bytes = sum(len(after[r][c][0].encode()) for r in range(25) for c in range(80) if before[r][c] != after[r][c])
    results.append((key, written, changed, glyph_bytes))

for key, written, changed, glyph_bytes in results:
    ratio = written / glyph_bytes if glyph_bytes else float("nan")
    print(f"{key:5s}: {written} bytes written, {changed} cells changed "
          f"({glyph_bytes} bytes of their UTF-8 glyphs): {written / max(changed, 1):.2f} bytes per cell, "
          f"{ratio:.2f}x the glyph bytes")
PY
