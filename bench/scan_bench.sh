#!/usr/bin/env bash
# Benchmark of the directory search behind a label fill: a folder of 100,000 entries,
# Find First + 44 Find Next, timed over several runs, with the peak memory of the process.
# Usage: bench/scan_bench.sh [ENTRIES] [RUNS]   (run from anywhere; compiles its own copy)
set -euo pipefail

entries=${1:-100000}
runs=${2:-20}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only the platform sources a search needs, optimised as a release build would be.
c++ -std=c++20 -O2 -DNDEBUG -I"$repo/src" "$repo/bench/scan_bench.cpp" "$repo"/src/platform/dos_*.cpp \
  "$repo/src/platform/host_drive.cpp" "$repo/src/platform/host_file_store.cpp" "$repo/src/platform/cp437.cpp" \
  -o "$work/scan_bench"

source "$repo/bench/folders.sh"

for kind in short long; do
  folder="$work/$kind"
  make_folder "$folder" "$kind" "$entries"
  echo "== $entries entries, $kind names =="
  /usr/bin/time -f 'process peak RSS: %M KiB, elapsed %e s' "$work/scan_bench" "$folder" "$runs"
  echo "baseline (same program, a folder of one file):"
  mkdir -p "$work/one-$kind" && touch "$work/one-$kind/ONE.TXT"
  /usr/bin/time -f 'process peak RSS: %M KiB' "$work/scan_bench" "$work/one-$kind" "$runs" | tail -1
done
