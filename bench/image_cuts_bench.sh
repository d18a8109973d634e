#!/usr/bin/env bash
# How image files cut short are read (not a test): a 1.44 MB and a 360 KB diskette made with
# mtools (a label, a subdirectory, text files) and one 1.44 MB diskette of 30 files of random
# bytes, each as ImageDisk, Teledisk and CopyQM files made by LibDsk's dsktrans; each file is cut
# at POINTS lengths spread evenly from 0 to its whole size, and every cut is given to
# `tagmora batch --dry-run`. Reports, for each file, how many cuts still list names (a file cut
# short should list none) and the words the others were left out with.
# Needs libdsk-utils. Usage: bench/image_cuts_bench.sh [POINTS] [BINARY]   (without BINARY: the
# release copy in build-bench)
set -euo pipefail

points=${1:-444}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
bench_binary "${2:-}"
command -v dsktrans >/dev/null || { echo "dsktrans (libdsk-utils) is not installed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-image-cuts.XXXXXX")
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1

# disk NAME SIZE FORMAT FILLER: a diskette of SIZE KB (mformat -f) in LibDsk's FORMAT, its 30
# files made by FILLER N PATH.
disk() {
  local image="$work/$1.img"
  mformat -f "$2" -C -i "$image" -v CUTS ::
  mmd -i "$image" ::/GAMES
  for n in $(seq 1 30); do "$4" "$n" "$work/FILE$n.TXT"; done
  mcopy -i "$image" "$work"/FILE*.TXT ::/
  rm -f "$work"/FILE*.TXT
  for type in imd tele copyqm; do
    dsktrans -itype raw -otype "$type" -format "$3" "$image" "$work/$1.$type" >/dev/null 2>&1
  done
}
text() { seq 1 "$1" >"$2"; }
random() { head -c $(($1 * 200 + 3000)) /dev/urandom >"$2"; }
disk text1440 1440 ibm1440 text
disk text360 360 ibm360 text
disk random1440 1440 ibm1440 random

for file in "$work"/*.imd "$work"/*.tele "$work"/*.copyqm; do
  size=$(stat -c %s "$file")
  listed=0
  declare -A words=()
  for ((k = 0; k < points; k++)); do
    head -c $((k * size / points)) "$file" >"$work/cut"
    "$bin" batch --dry-run --catalogue "$work/c.csv" -o "$work/o.pcl" "$work/cut" >/dev/null 2>&1 || true
    row=$(tail -n 1 "$work/c.csv")
    if [[ -n "$(cut -d, -f6 <<<"$row")" ]]; then
      listed=$((listed + 1))
    else
      error=${row##*,}
      words[$error]=$((${words[$error]:-0} + 1))
    fi
  done
  echo "$(basename "$file") ($size bytes): $listed of $points cuts list names"
  for error in "${!words[@]}"; do echo "  ${words[$error]}: $error"; done
  unset words
done
