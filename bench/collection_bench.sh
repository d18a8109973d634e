#!/usr/bin/env bash
# Benchmark of the collection (not a test): 20,000 distinct diskette images of 60 entries each
# (1.2 million files and directories, made by collection_disks.py) catalogued into one
# collection by one batch run, then `tagmora find` timed against `tagmora --version`, by turns
# (bench/timing.py): a mask that begins with its literal (the names' index's best case), masks
# that begin with "?" and with "*" (one of them 125,000 lines long), a word; and the collection's
# size, and the time and peak memory of find '*.*', which prints every file.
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
for pattern in 'SLOT?.SAV' zephyr '?EPHYR.DOC' '*.EXE'; do
  echo "find $pattern: $("$bin" find --catalogue "$work/box.sqlite" "$pattern" | wc -l) lines"
done
/usr/bin/time -f "find '*.*': %e s, peak memory %M KB" "$bin" find --catalogue "$work/box.sqlite" '*.*' >/dev/null

python3 - "$bin" "$work/box.sqlite" "$runs" "$repo/bench" <<'PY'
import sys
sys.path.insert(0, sys.argv[4])
from timing import interleaved, timed
binary, collection, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
version = lambda: timed([binary, "--version"])
# Masks three levels down that hold on few disks, one of them beginning with "?"; a mask of one
# extension that holds on every disk; a word that begins a name on few.
for name, pattern in [("find OLD\\ZEPHYR.DOC by a mask that begins with its literal", "ZEPH*.DOC"),
                      ("find OLD\\ZEPHYR.DOC by a mask that begins with ?", "?EPHYR.DOC"),
                      ("find *.EXE, 125,000 lines", "*.EXE"),
                      ("find by word", "zephyr")]:
    argv = [binary, "find", "--catalogue", collection, pattern]
    interleaved(name + " (peer: tagmora --version)", runs, lambda: timed(argv), version)
PY
