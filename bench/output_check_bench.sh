#!/usr/bin/env bash
# Benchmark of the outputs' check at start-up (not a test): what it costs the first frame that
# every page a PNG proof will write, and the print file, are checked against the disks and the
# settings file and judged by their content before the screen comes up. Each figure is the
# median of interleaved runs of two binaries on the same folders:
#   1. TAGMORA_PRINTER=proof.png in a folder of 10,000 files, 1,000 of them earlier pages
#      (proof-2.png ... proof-1001.png), drive A: a disk image there;
#   2. the default LPT1.PCL, an earlier print file of 1 MB, in the same folder.
# Usage: bench/output_check_bench.sh OTHER_BINARY [RUNS] [BINARY]
#   OTHER_BINARY: the build to compare with (one without the check, say); BINARY: the one
#   measured (without it: the release copy in build-bench).
set -euo pipefail

[[ $# -ge 1 ]] || { echo "usage: bench/output_check_bench.sh OTHER_BINARY [RUNS] [BINARY]" >&2; exit 2; }
other=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-31}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
bench_binary "${3:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-outputs.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/box"
python3 - "$work/box" <<'PY'
import os, sys
box = sys.argv[1]
for n in range(9000):
    open(os.path.join(box, f"note{n}.txt"), "w").write("a note\n")
for n in range(2, 1002):
    open(os.path.join(box, f"proof-{n}.png"), "wb").write(b"\x89PNG\r\n\x1a\n" + os.urandom(4000))
open(os.path.join(box, "LPT1.PCL"), "wb").write(b"\x1bE" + b"TEXT OF AN EARLIER PRINT\r\n" * 40000)
PY
MTOOLS_SKIP_CHECK=1 mformat -f 1440 -C -i "$work/box/disk.img" ::

BIN="$bin" OTHER="$other" RUNS="$runs" WORK="$work" PYTHONPATH="$repo/bench" python3 - <<'PY'
import os
from timing import bench_env, first_frame, interleaved

work, runs = os.environ["WORK"], int(os.environ["RUNS"])
box = os.path.join(work, "box")
QUIET = 0.25

def frame(binary, printer):
    env = bench_env()
    env.update(TAGMORA_DRIVE_A=os.path.join(box, "disk.img"))
    if printer:
        env["TAGMORA_PRINTER"] = printer
    def run():
        ms, total = first_frame([binary], box, env, QUIET)
        if total < 4000:
            raise SystemExit(f"{binary}: the first frame was only {total} bytes")
        return ms
    return run

for what, printer in (("proof.png beside 1,000 earlier pages", os.path.join(box, "proof.png")),
                      ("the default LPT1.PCL, 1 MB there", None)):
    print(f"== first frame, {what}: this build against the other ==")
    interleaved("first frame", runs, frame(os.environ["BIN"], printer), frame(os.environ["OTHER"], printer))
PY
