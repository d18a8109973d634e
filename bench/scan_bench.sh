#!/usr/bin/env bash
# Benchmark of the directory search behind a label fill: a folder of 100,000 entries,
# Find First + 44 Find Next, timed over several runs, with the peak memory of the process.
# Usage: bench/scan_bench.sh [ENTRIES] [RUNS]   (run from anywhere; builds the release copy in build-bench)
set -euo pipefail

entries=${1:-100000}
runs=${2:-20}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$repo/bench/release_build.sh"
release_build scan_bench

source "$repo/bench/folders.sh"

for kind in short long; do
  folder="$work/$kind"
  make_folder "$folder" "$kind" "$entries"
  echo "== $entries entries, $kind names =="
  /usr/bin/time -f 'process peak RSS: %M KiB, elapsed %e s' "$build/bench/scan_bench" "$folder" "$runs"
  echo "baseline (same program, a folder of one file):"
  mkdir -p "$work/one-$kind" && touch "$work/one-$kind/ONE.TXT"
  /usr/bin/time -f 'process peak RSS: %M KiB' "$build/bench/scan_bench" "$work/one-$kind" "$runs" | tail -1
done
