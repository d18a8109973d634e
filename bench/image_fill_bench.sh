#!/usr/bin/env bash
# Benchmark of label fills from disk images: the time from the Enter that accepts the title to
# the filled marker, the bytes each fill reads from the image, and the peak memory.
#  1. a 1.44 MB diskette with 200 entries in its root directory (mformat, mcopy);
#  2. a 32 MB FAT16 image with 5,000 entries in one subdirectory: the label's first 45 names,
#     and a mask only the directory's last entry matches, so that a fill walks all 5,000.
# Usage: bench/image_fill_bench.sh [RUNS]   (run from anywhere; builds the release copy in build-bench)
set -euo pipefail

runs=${1:-50}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1

source "$repo/bench/release_build.sh"
source "$repo/bench/folders.sh"
release_build image_fill_bench
bench="$build/bench/image_fill_bench"

make_floppy "$work/floppy.img" 200
echo "== 1.44 MB image, 200 entries in the root, $runs fills =="
/usr/bin/time -f 'process peak RSS: %M KiB, elapsed %e s' "$bench" "$work/floppy.img" "$runs"

mkdir -p "$work/files"
(cd "$work/files" && seq -f 'F%04g.TXT' 1 4999 | xargs touch && touch LAST.ZZZ)
mkfs.fat -F 16 -C "$work/super.img" 32768 >/dev/null
mmd -i "$work/super.img" ::/BIG
# mcopy keeps the order it is given: LAST.ZZZ goes in last.
mcopy -i "$work/super.img" $(cd "$work/files" && ls F*.TXT | sed "s|^|$work/files/|") "$work/files/LAST.ZZZ" ::/BIG/
echo "== 32 MB FAT16 image, 5,000 entries in BIG, $runs fills of the first 45 names =="
/usr/bin/time -f 'process peak RSS: %M KiB, elapsed %e s' "$bench" "$work/super.img" "$runs" BIG
echo "== the same, mask *.ZZZ: every fill walks all 5,000 entries =="
/usr/bin/time -f 'process peak RSS: %M KiB, elapsed %e s' "$bench" "$work/super.img" "$runs" BIG '*.ZZZ'
echo "== the same, 10 times as many fills: memory stays flat =="
/usr/bin/time -f 'process peak RSS: %M KiB, elapsed %e s' "$bench" "$work/super.img" \
  "$((runs * 10))" BIG '*.ZZZ' | tail -2
