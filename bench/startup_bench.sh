#!/usr/bin/env bash
# Benchmark of start-up against programs that do only the least (not a test): each figure is the
# median of interleaved runs of the program and its peer, so both meet the same machine state.
#   1. the first full frame on a fresh 80x25 pseudo-terminal (fork to the last byte of the first
#      burst of output) against a minimal ncurses program, built here, that fills 80x25 in
#      colour and waits for a key;
#   2. `tagmora --version` against a C program linked with ncursesw that prints a line;
#   3. the shared libraries the binary loads at start (ldd), and those a module adds.
# Usage: bench/startup_bench.sh [RUNS] [BINARY]   (without BINARY: the release copy in build-bench)
set -euo pipefail

runs=${1:-41}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
bench_binary "${2:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/fill.c" <<'EOF'
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <locale.h>
#include <wchar.h>
/* Fills 80x25 with a frame and text in colour, as one frame, then waits for a key. */
int main(void) {
  setlocale(LC_ALL, "");
  initscr();
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  init_pair(2, COLOR_YELLOW, COLOR_BLACK);
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  cchar_t row[80];
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) {
      wchar_t ch[2] = {y == 0 || y == 24 ? 0x2550 : (wchar_t)('A' + (x + y) % 26), 0};
      setcchar(&row[x], ch, 0, (short)(y % 2 + 1), NULL);
    }
    mvadd_wchnstr(y, 0, row, 80);
  }
  wnoutrefresh(stdscr);
  doupdate();
  getch();
  endwin();
  return 0;
}
EOF
cat >"$work/version.c" <<'EOF'
#include <curses.h>
#include <stdio.h>
/* Prints a version line; linked with ncursesw like the program, so it loads the same library. */
int main(int argc, char** argv) {
  if (argc > 1 && curses_version() == NULL) return 1;
  puts("Peer 1.0");
  return 0;
}
EOF
cc -O2 -o "$work/fill" "$work/fill.c" $(pkg-config --cflags --libs ncursesw)
cc -O2 -o "$work/version" "$work/version.c" $(pkg-config --cflags --libs ncursesw)

echo "== the binary's shared libraries (ldd $bin) =="
ldd "$bin" | awk '{ print "  " $1 }'
ldd "$bin" | grep -E 'libcups|libcairo|libfontconfig' && echo "  (CUPS, Cairo or fontconfig linked at start)" ||
  echo "  no libcups, libcairo or libfontconfig: $(ldd "$bin" | wc -l) entries"
for module in "$(dirname "$bin")"/lib/tagmora/*.so "$(dirname "$bin")"/../lib/tagmora/*.so; do
  [[ -f "$module" ]] || continue
  echo "  module $(basename "$module"): $(ldd "$module" | wc -l) libraries when loaded"
done

BIN="$bin" PEER_FILL="$work/fill" PEER_VERSION="$work/version" RUNS="$runs" WORK="$work" PYTHONPATH="$repo/bench" python3 - <<'PY'
import os
from timing import bench_env, first_frame, interleaved, timed

env = bench_env()
work, runs = os.environ["WORK"], int(os.environ["RUNS"])
QUIET = 0.25

def frame_ms(argv, least):
    ms, total = first_frame(argv, work, env, QUIET)
    if total < least:
        raise SystemExit(f"{argv[0]}: the first frame was only {total} bytes")
    return ms

def answer(argv):
    return timed(argv, env=env, cwd=work)

bin_path = os.environ["BIN"]
print("== first full frame at 80x25 (fork to the last byte of the first burst) ==")
interleaved("first frame", runs, lambda: frame_ms([bin_path], 4000),
            lambda: frame_ms([os.environ["PEER_FILL"]], 2000))
print("== --version against a C program linked with ncursesw ==")
interleaved("--version", runs, lambda: answer([bin_path, "--version"]), lambda: answer([os.environ["PEER_VERSION"]]))
PY
