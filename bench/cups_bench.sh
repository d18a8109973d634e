#!/usr/bin/env bash
# Benchmark of a long batch run to a CUPS queue (not a test): the peak memory of `batch -o
# cups-raw:labels` for a few and for many disks, against a scheduler of the benchmark's own
# (tests/support/private_cupsd.sh: its own folder and socket, a queue printing to a loopback
# listener). The run's bytes wait in a temporary file, so the memory must not grow with the run.
# Usage: bench/cups_bench.sh [FEW] [MANY] [BINARY]   (without BINARY: the release copy in build-bench)
set -euo pipefail

few=${1:-1000}
many=${2:-20000}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
source "$repo/bench/folders.sh"
bench_binary "${3:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-cups-bench.XXXXXX")
cupsd="$repo/tests/support/private_cupsd.sh"
trap 'PRIVATE_CUPSD_OWNER=$$ bash "$cupsd" end "$work/cups" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
chmod o+x "$work"
export MTOOLS_SKIP_CHECK=1 PRIVATE_CUPSD_OWNER=$$
bash "$cupsd" start "$work/cups"
bash "$cupsd" listener "$work/cups" printer
bash "$cupsd" add-queue "$work/cups" labels printer

make_floppy "$work/disk.img" 30 BENCH
for count in "$few" "$many"; do
  mkdir -p "$work/$count"
  # Links to one image: as many disks as names, without the disk space.
  for n in $(seq -w 1 "$count"); do ln "$work/disk.img" "$work/$count/d$n.img"; done
  CUPS_SERVER="$work/cups/cups.sock" /usr/bin/time -f '%M %e' -o "$work/rss" \
    "$bin" batch -o cups-raw:labels --images "$work/$count" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  read -r peak elapsed <"$work/rss"
  echo "$count disks to cups-raw:labels: peak RSS $peak KiB, $elapsed s"
  rm -rf "${work:?}/$count"
done
