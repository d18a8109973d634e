#!/usr/bin/env bash
# Benchmark of batch mode: DISKS 1.44 MB images (made with mtools, each with a volume label, a
# subdirectory and 30 files) labelled into one output file (DEST_EXT: pdf, or pcl). Reports:
#   1. the wall time and peak memory of the release binary for the whole run;
#   2. the peak memory for a tenth of the disks (memory must not grow with the disk count);
#   3. the bytes read from each image, counted by strace over 20 of the images.
# Usage: bench/batch_bench.sh [DISKS] [DEST_EXT]   (run from anywhere; builds the release copy in build-bench)
set -euo pipefail

disks=${1:-1000}
ext=${2:-pdf}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$repo/bench/release_build.sh"
source "$repo/bench/folders.sh"
bench_binary

echo "== making $disks images of 1.44 MB =="
template="$work/template.img"
make_floppy "$template" 30 BENCH
mmd -i "$template" ::SUB
mkdir -p "$work/all" "$work/tenth"
for n in $(seq -w 1 "$disks"); do
  cp --sparse=always "$template" "$work/all/disk$n.img"
done
for n in $(seq -w 1 $((disks / 10))); do ln -s "$work/all/disk$(printf "%0${#disks}d" "$((10#$n))").img" "$work/tenth/disk$n.img"; done
sync

run() {  # run FOLDER OUTPUT: prints "elapsed s, peak KiB"
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin" batch --images "$1" -o "$2" --catalogue "$work/cat.csv" \
    2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  read -r elapsed peak <"$work/time"
  echo "$elapsed $peak"
}

echo "== $disks images to one .$ext (three runs; the images are in the page cache) =="
for i in 1 2 3; do
  read -r elapsed peak < <(run "$work/all" "$work/out.$ext")
  echo "run $i: ${elapsed} s, peak RSS ${peak} KiB, output $(stat -c %s "$work/out.$ext") bytes"
done
read -r elapsed peak < <(run "$work/tenth" "$work/tenth.$ext")
echo "== $((disks / 10)) images: ${elapsed} s, peak RSS ${peak} KiB =="

echo "== bytes read per image (strace over 20 images) =="
mkdir -p "$work/twenty"
for n in $(seq -w 1 20); do ln -s "$work/all/disk$(printf "%0${#disks}d" "$((10#$n))").img" "$work/twenty/d$n.img"; done
strace -f -e trace=openat,read,pread64,close -o "$work/strace" "$bin" batch --images "$work/twenty" \
  -o "$work/twenty.$ext" 2>/dev/null
python3 - "$work/strace" <<'PY'
import re, sys, collections
fds, per = {}, collections.Counter()
for line in open(sys.argv[1]):
    m = re.search(r'openat\([^,]+, "([^"]+)".* = (\d+)$', line)
    if m:
        fds[m.group(2)] = m.group(1)
        continue
    m = re.search(r'(?:read|pread64)\((\d+),.* = (\d+)$', line)
    if m and fds.get(m.group(1), "").endswith(".img"):
        per[fds[m.group(1)]] += int(m.group(2))
    m = re.search(r'close\((\d+)\)', line)
    if m:
        fds.pop(m.group(1), None)
values = sorted(per.values())
print(f"images read: {len(values)}, bytes per image: min {values[0]}, max {values[-1]}")
PY
