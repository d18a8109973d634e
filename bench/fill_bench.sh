#!/usr/bin/env bash
# Benchmark of a label fill from a folder of 100,000 entries: the time from the Enter that
# accepts the title to the filled marker on the sheet, and the peak memory of the process.
# Two folders: valid 8.3 names, and long names that all need aliases. Each folder is left alone
# for a few seconds before the fills: it models a folder written some time before it is labelled.
# Usage: bench/fill_bench.sh [ENTRIES] [RUNS]   (run from anywhere; builds the release copy in build-bench)
set -euo pipefail

entries=${1:-100000}
runs=${2:-20}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$repo/bench/release_build.sh"
release_build fill_bench

source "$repo/bench/folders.sh"

for kind in short long; do
  make_folder "$work/$kind" "$kind" "$entries"
  wait_until_older "$work/$kind" 3.5
  echo "== label fill from a folder of $entries entries, $kind names, $runs fills"
  echo "   (the folder was last changed more than 3.5 s before the first fill) =="
  /usr/bin/time -f 'process peak RSS: %M KiB, elapsed %e s' "$build/bench/fill_bench" "$work/$kind" "$runs"
done
mkdir -p "$work/one" && touch "$work/one/ONE.TXT"
echo "== baseline: the same fills from a folder of one file =="
/usr/bin/time -f 'process peak RSS: %M KiB, elapsed %e s' "$build/bench/fill_bench" "$work/one" "$runs"
