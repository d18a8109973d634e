#!/usr/bin/env bash
# Benchmark of the page of disks (not a test): for each count of disks (collection_disks.py's, 60
# entries each), the page a dry run writes (its size, and the run's time), then headless
# Chromium's time to load it and draw its first screen, searched from its address for a word a
# few disks hold (#q=ZEPHYR), and for nothing; a load that takes longer than the limit is told
# as such.
# Usage: bench/collection_page_bench.sh [COUNTS] [BINARY] [LIMIT]   (defaults "2000 20000", the
# release copy, 300 seconds)
set -euo pipefail

counts=${1:-2000 20000}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
bench_binary "${2:-}"
limit=${3:-300}
browser=$(command -v chromium-headless-shell)
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-page.XXXXXX")
# A browser killed at the limit may still be writing its profile for a moment.
trap 'rm -rf "$work" 2>/dev/null || { sleep 2; rm -rf "$work"; }' EXIT
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)

load() {  # load PAGE ADDRESS: seconds to load the page and draw its first screen
  rm -rf "$work/profile"
  local start end
  start=$(date +%s.%N)
  if ! timeout "$limit" "$browser" "${sandbox[@]}" --user-data-dir="$work/profile" --window-size=1000,800 \
    --screenshot="$work/shot.png" "file://$1$2" >/dev/null 2>&1; then
    echo "more than $limit s"
    return
  fi
  end=$(date +%s.%N)
  python3 -c "print(f'{$end - $start:.1f} s')"
}

for count in $counts; do
  rm -rf "$work/box"
  python3 "$repo/bench/collection_disks.py" "$work/box" "$count"
  start=$(date +%s.%N)
  "$bin" batch --dry-run --catalogue "$work/box.html" --images "$work/box" >/dev/null
  end=$(date +%s.%N)
  echo "$count disks: the page is $(($(stat -c %s "$work/box.html") / 1024)) KB, written in" \
    "$(python3 -c "print(f'{$end - $start:.1f}')") s; loaded and drawn: searched for ZEPHYR" \
    "$(load "$work/box.html" "#q=ZEPHYR"), unsearched $(load "$work/box.html" "")"
done
