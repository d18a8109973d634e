#!/usr/bin/env bash
# Benchmark of --render (not a test): a full 5.25-inch page of 12 labels with 45 names each, and
# the same page 250 times over.
#   1. the time to draw the page as a PDF and as a PNG proof (median of interleaved runs), beside
#      GhostPCL's pcl6 drawing the same print when it is installed (the row is skipped otherwise);
#   2. the size of the PNG proof (and of pcl6's 150 dpi PNG of the page, when installed);
#   3. the peak memory of --render at 1 and at 250 pages, to a PDF and to PNGs.
# Usage: bench/render_bench.sh [RUNS] [BINARY]   (without BINARY: the release copy in build-bench)
set -euo pipefail

runs=${1:-15}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
bench_binary "${2:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-render.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$repo/tests/e2e/print_expected.py" "$work/page.pcl" --full
for _ in $(seq 250); do cat "$work/page.pcl"; done >"$work/pages.pcl"
pcl6=$(command -v pcl6 || command -v gpcl6 || true)
echo "== one full page: $(stat -c %s "$work/page.pcl") bytes of PCL; 250 pages: $(stat -c %s "$work/pages.pcl") bytes =="

BIN="$bin" PCL6="$pcl6" WORK="$work" RUNS="$runs" PYTHONPATH="$repo/bench" python3 - <<'PY'
import os, statistics
from timing import timed
bin_path, pcl6, work, runs = os.environ["BIN"], os.environ["PCL6"], os.environ["WORK"], int(os.environ["RUNS"])
page = os.path.join(work, "page.pcl")

jobs = {
    "tagmora --render to PDF": [bin_path, "--render", page, os.path.join(work, "out.pdf")],
    "tagmora --render to PNG": [bin_path, "--render", page, os.path.join(work, "out.png")],
}
if pcl6:
    jobs["pcl6 to PDF (pdfwrite)"] = [pcl6, "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite",
                                      "-sOutputFile=" + os.path.join(work, "gs.pdf"), page]
    jobs["pcl6 to PNG (png16m, 150 dpi)"] = [pcl6, "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r150",
                                             "-sOutputFile=" + os.path.join(work, "gs.png"), page]
times = {name: [] for name in jobs}
for _ in range(runs):
    for name, argv in jobs.items():
        times[name].append(timed(argv))
medians = {name: statistics.median(t) for name, t in times.items()}
for name, ms in medians.items():
    print(f"{name:32s} median {ms:8.2f} ms (min {min(times[name]):.2f}, {runs} runs)")
if pcl6:
    print(f"ratio PDF: {medians['tagmora --render to PDF'] / medians['pcl6 to PDF (pdfwrite)']:.2f}x pcl6's time")
    print(f"ratio PNG: {medians['tagmora --render to PNG'] / medians['pcl6 to PNG (png16m, 150 dpi)']:.2f}x pcl6's time")
else:
    print("pcl6 (GhostPCL) is not installed: its rows, and the ratios to it, are skipped")
png = os.path.getsize(os.path.join(work, "out.png"))
print(f"PNG proof of the full page: {png} bytes")
if pcl6:
    theirs = os.path.getsize(os.path.join(work, "gs.png"))
    print(f"pcl6's 150 dpi PNG of the page: {theirs} bytes; ours is {png / theirs:.2f}x its size")
PY

echo "== peak memory of --render (maximum resident set) =="
peak() {  # peak INPUT OUTPUT: KiB
  /usr/bin/time -f '%M' -o "$work/rss" "$bin" --render "$1" "$2" >/dev/null
  cat "$work/rss"
}
for kind in pdf png; do
  mkdir -p "$work/$kind"
  one=$(peak "$work/page.pcl" "$work/$kind/one.$kind")
  many=$(peak "$work/pages.pcl" "$work/$kind/many.$kind")
  awk -v k="$kind" -v a="$one" -v b="$many" \
    'BEGIN { printf "to %s: 1 page %d KiB, 250 pages %d KiB: %.2fx the memory of one page\n", toupper(k), a, b, b / a }'
  rm -rf "${work:?}/$kind"
done
