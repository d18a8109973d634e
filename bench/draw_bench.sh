#!/usr/bin/env bash
# Benchmark of the PDF and PNG destinations: a full page of 12 labels with 45 names each read
# from its PCL and drawn to a PDF (goal: under 50 ms, under 60 KB) and to a 150 dpi PNG proof
# (goal: under 150 ms), and the advice of a proof (one layout, its lines moved to each of the 225
# pairs, beside the 225 layouts read and judged that it replaces);
# the 3.5-inch page for comparison; and a full sheet's labels on each label printer's stock, a page
# a label, to a PDF and to PNG proofs.
# Usage: bench/draw_bench.sh [RUNS]   (run from anywhere; builds the release copy in build-bench)
set -euo pipefail

runs=${1:-20}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$repo/bench/release_build.sh"
release_build draw_bench
"$build/bench/draw_bench" "$work" "$runs"
pdffonts "$work/page.pdf"
