#!/usr/bin/env bash
# Benchmark of archives of disk images (not a test): `tagmora batch --dry-run` against libarchive
# alone reading the same bytes (bench/libarchive_read.c, built here: every entry of every file read
# to its end and dropped), side by side in one run, medians of interleaved runs. Every image is a
# diskette made by mtools (mformat, mcopy) with 20 one-line files and a file of 8 KB of random bytes
# of its own, so no two images are alike (a solid archive cannot pack them into nothing).
#   1. a box of 200 1.44 MB images, each gzip'ed; each in a zip of its own; a solid 7z (7-Zip's
#      default) of 60 of them;
#   2. 200 CopyQM files against the same 200 disks as ImageDisk files (dsktrans);
#   3. one archive of 1,000 and of 5,000 360 KB images, as a zip, a solid 7z and a tar.xz: the
#      time and the peak memory (RSS) of each, and per image; the zip with its files in reverse
#      order of names, in batch mode and as drive A: (bench/scan_bench), beside the one in order.
# Needs 7zz (7zip), zip, xz-utils and, for row 2, libdsk-utils. Usage: [COUNTS="1000 5000"]
# bench/archive_bench.sh [RUNS [BINARY]]
# (run from anywhere; builds the release copy in build-bench, or measures BINARY)
set -euo pipefail

runs=${1:-11}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1

source "$repo/bench/release_build.sh"
bench_binary "${2:-}"
release_build scan_bench
cc -O2 -o "$work/libarchive_read" "$repo/bench/libarchive_read.c" -larchive

# make_images FOLDER COUNT KILOBYTES: DISK1.IMA ... DISK<COUNT>.IMA, each its own.
make_images() {
  local files="$work/files" template="$work/template.img"
  rm -rf "$files" && mkdir -p "$files" "$1"
  (cd "$files" && for n in $(seq 1 20); do echo "bench file $n" >"FILE$n.TXT"; done)
  head -c 8192 /dev/zero | tr '\0' R >"$files/RANDOM.BIN"
  mformat -f "$3" -C -i "$template" -v BENCH ::
  mcopy -i "$template" "$files/RANDOM.BIN" "$files"/FILE*.TXT ::/
  python3 - "$template" "$1" "$2" <<'PY'
import os, sys
template, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
disk = bytearray(open(template, "rb").read())
at = disk.find(b"R" * 8192)  # RANDOM.BIN's data
for n in range(1, count + 1):
    disk[at:at + 8192] = os.urandom(8192)
    with open(os.path.join(folder, f"DISK{n}.IMA"), "wb") as out:
        out.write(disk)
PY
}

# side_by_side NAME OURS... -- PEER...: the two commands' medians and their ratio.
side_by_side() {
  local name=$1
  shift
  local ours=() peer=()
  while [[ $1 != -- ]]; do ours+=("$1"); shift; done
  shift
  peer=("$@")
  NAME="$name" RUNS="$runs" BENCH="$repo/bench" python3 - "${#ours[@]}" "${ours[@]}" "${peer[@]}" <<'PY'
import os, sys
sys.path.insert(0, os.environ["BENCH"])
from timing import interleaved
import subprocess, time
n = int(sys.argv[1])
ours, peer = sys.argv[2:2 + n], sys.argv[2 + n:]
def run(argv):
    start = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter() - start) * 1000.0
interleaved(os.environ["NAME"], int(os.environ["RUNS"]), lambda: run(ours), lambda: run(peer))
PY
}

# labelled ARCHIVE: how many of its disks a dry run labels and leaves out.
labelled() {
  "$bin" batch --dry-run "$1" 2>/dev/null | awk '/left out:/ { out++; next } /DISK/ { got++ }
    END { printf "%d disks labelled, %d left out", got, out }'
}

# peak COMMAND...: "<seconds> s, <KiB> KiB peak" of one run.
peak() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
  # The last line: time puts "Command exited with non-zero status N" before it.
  read -r elapsed kib < <(tail -n 1 "$work/time")
  echo "${elapsed} s, ${kib} KiB peak"
}

echo "== 1. boxes of 1.44 MB images, batch --dry-run against libarchive alone =="
make_images "$work/raw" 200 1440
mkdir -p "$work/gz" "$work/zip"
for n in $(seq 1 200); do
  gzip -6 -c "$work/raw/DISK$n.IMA" >"$work/gz/DISK$n.IMA.gz"
  (cd "$work/raw" && zip -q -6 "$work/zip/DISK$n.zip" "DISK$n.IMA")
done
(cd "$work/raw" && 7zz a -bd -bso0 "$work/solid60.7z" $(for n in $(seq 1 60); do echo "DISK$n.IMA"; done))
side_by_side "200 .gz images" "$bin" batch --dry-run --images "$work/gz" -- "$work/libarchive_read" "$work"/gz/*
side_by_side "200 .zip images" "$bin" batch --dry-run --images "$work/zip" -- "$work/libarchive_read" "$work"/zip/*
side_by_side "solid .7z of 60 images" "$bin" batch --dry-run "$work/solid60.7z" -- \
  "$work/libarchive_read" "$work/solid60.7z"
echo "solid .7z of 60: $(labelled "$work/solid60.7z")"

if command -v dsktrans >/dev/null; then
  echo "== 2. 200 CopyQM files against the same disks as ImageDisk files =="
  mkdir -p "$work/cqm" "$work/imd"
  for n in $(seq 1 200); do
    dsktrans -itype raw -otype copyqm -format ibm1440 "$work/raw/DISK$n.IMA" "$work/cqm/DISK$n.CQM" >/dev/null 2>&1
    dsktrans -itype raw -otype imd -format ibm1440 "$work/raw/DISK$n.IMA" "$work/imd/DISK$n.IMD" >/dev/null 2>&1
  done
  side_by_side "200 CopyQM against 200 ImageDisk" "$bin" batch --dry-run --images "$work/cqm" -- \
    "$bin" batch --dry-run --images "$work/imd"
fi
rm -rf "$work/raw" "$work/gz" "$work/zip" "$work/cqm" "$work/imd"

echo "== 3. one archive of 1,000 and of 5,000 360 KB images: time and peak memory =="
for count in ${COUNTS:-1000 5000}; do
  make_images "$work/raw" "$count" 360
  (cd "$work/raw" && ls | sort -V >"$work/list" && zip -q -6 "$work/box$count.zip" -@ <"$work/list" &&
    7zz a -bd -bso0 "$work/box$count.7z" @"$work/list" &&
    XZ_OPT=-6 tar -cJf "$work/box$count.tar.xz" -T "$work/list" &&
    sort -V -r "$work/list" | zip -q -6 "$work/reversed$count.zip" -@)
  rm -rf "$work/raw"
  for form in zip 7z tar.xz; do
    archive="$work/box$count.$form"
    ours=$(peak "$bin" batch --dry-run "$archive")
    floor=$(peak "$work/libarchive_read" "$archive")
    echo "$count images, $form ($(($(stat -c %s "$archive") / 1024)) KiB): tagmora $ours ($(labelled "$archive"));" \
      "libarchive alone $floor"
  done
  # The same zip with its files in reverse order of names: batch mode, and drive A:'s searches
  # (the first chooses the archive's first image, the others keep the choice).
  echo "$count images, zip in reverse order: tagmora $(peak "$bin" batch --dry-run "$work/reversed$count.zip")"
  for order in box reversed; do
    echo "$count images, zip ($order order), drive A: $("$build/bench/scan_bench" "$work/$order$count.zip" 5 | grep runs:)"
  done
  rm -f "$work/box$count".* "$work/reversed$count.zip"
done
