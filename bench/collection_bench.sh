#!/usr/bin/env bash
# Benchmark of the collection (not a test): 20,000 distinct diskette images of 60 entries each
# (1.2 million files and directories, made by collection_disks.py) catalogued into one
# collection by one batch run, then `tagmora find` for a mask and for a word timed against
# `tagmora --version`, by turns (bench/timing.py), and the collection's size.
# Usage: bench/collection_bench.sh [DISKS] [RUNS] [BINARY]   (defaults 20000, 21, the release copy)
set -euo pipefail

disks=${1:-20000}
runs=${2:-21}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
bench_binary "${3:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-collection.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$repo/bench/collection_disks.py" "$work/box" "$disks"
start=$(date +%s.%N)
"$bin" batch --dry-run --catalogue "$work/box.sqlite" --images "$work/box" >/dev/null
end=$(date +%s.%N)
files=$(sqlite3 "$work/box.sqlite" 'SELECT count(*) FROM files')
echo "catalogued $(sqlite3 "$work/box.sqlite" 'SELECT count(*) FROM disks') disks, $files files and directories" \
  "in $(python3 -c "print(f'{$end - $start:.1f}')") s; the collection is" \
  "$(($(stat -c %s "$work/box.sqlite") / 1024 / 1024)) MB"
for pattern in 'SLOT?.SAV' zephyr; do
  echo "find $pattern: $("$bin" find --catalogue "$work/box.sqlite" "$pattern" | wc -l) lines"
done

python3 - "$bin" "$work/box.sqlite" "$runs" "$repo/bench" <<'PY'
import sys
sys.path.insert(0, sys.argv[4])
from timing import interleaved, timed
binary, collection, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
version = lambda: timed([binary, "--version"])
# A mask three levels down that holds on few disks, and a word that begins a name on few.
for name, argv in [("find OLD\\ZEPHYR.DOC by mask", [binary, "find", "--catalogue", collection, "ZEPH*.DOC"]),
                   ("find by word", [binary, "find", "--catalogue", collection, "zephyr"])]:
    interleaved(name + " (peer: tagmora --version)", runs, lambda: timed(argv), version)
PY
