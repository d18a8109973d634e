#!/usr/bin/env bash
# Benchmark of batch mode beside mtools' mdir (not a test), on 1.44 MB images made with mtools
# (a volume label, a subdirectory and 30 files each):
#   1. one image: `batch --dry-run` against `mdir` of its root (median of interleaved runs);
#   2. DISKS images: `batch --dry-run` and `batch -o` a print file, against a shell loop running
#      mdir on each image;
#   3. the writes of the PDF of DISKS images (strace): how many, and their average size.
# Usage: bench/batch_peer_bench.sh [DISKS] [RUNS] [BINARY]   (without BINARY: the release copy in build-bench)
set -euo pipefail

disks=${1:-100}
runs=${2:-21}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
source "$repo/bench/folders.sh"
bench_binary "${3:-}"
command -v mdir >/dev/null || { echo "mdir (mtools) is not installed" >&2; exit 1; }
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-batch-peer.XXXXXX")
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1

template="$work/template.img"
make_floppy "$template" 30 BENCH
mmd -i "$template" ::SUB
mkdir -p "$work/all" "$work/out"
for n in $(seq -w 1 "$disks"); do cp --sparse=always "$template" "$work/all/disk$n.img"; done
cat >"$work/mdir-loop.sh" <<'LOOP'
for image in "$@"; do mdir -i "$image" :: >/dev/null; done
LOOP

BIN="$bin" WORK="$work" RUNS="$runs" DISKS="$disks" PYTHONPATH="$repo/bench" python3 - <<'PY'
import glob, os
from timing import interleaved, timed
bin_path, work, runs, disks = os.environ["BIN"], os.environ["WORK"], int(os.environ["RUNS"]), os.environ["DISKS"]
images = sorted(glob.glob(os.path.join(work, "all", "*.img")))
env = dict(os.environ, MTOOLS_SKIP_CHECK="1")

def side_by_side(title, ours, peer):
    interleaved(title, runs, lambda: timed(ours, cwd=work, env=env), lambda: timed(peer, cwd=work, env=env))

loop = ["bash", os.path.join(work, "mdir-loop.sh")]
side_by_side("one image, batch --dry-run against mdir", [bin_path, "batch", "--dry-run", images[0]],
             ["mdir", "-i", images[0], "::"])
side_by_side(f"{disks} images, batch --dry-run against a loop of mdir",
             [bin_path, "batch", "--dry-run", "--images", os.path.join(work, "all")], loop + images)
side_by_side(f"{disks} images, batch -o a print file against a loop of mdir",
             [bin_path, "batch", "-o", os.path.join(work, "out", "labels.pcl"), "--images",
              os.path.join(work, "all")], loop + images)
PY

echo "== the writes of the PDF of $disks images (strace -y) =="
strace -f -y -e trace=write,pwrite64,writev -o "$work/strace" "$bin" batch -o "$work/out/labels.pdf" \
  --images "$work/all" >/dev/null 2>&1
python3 - "$work/strace" "$work/out/" <<'PY'
import re, sys
writes = total = 0
for line in open(sys.argv[1]):
    m = re.search(r'(?:write|pwrite64|writev)\(\d+<([^>]*)>.*= (\d+)$', line)
    if m and m.group(1).startswith(sys.argv[2]):
        writes += 1
        total += int(m.group(2))
print(f"{writes} writes for {total} bytes: {total / max(writes, 1):.0f} bytes a write on average")
PY
