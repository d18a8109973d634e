#!/usr/bin/env bash
# Benchmark of printing a full page: every label of the 5.25-inch sheet filled with 45 names.
# Two measurements, both from the Enter that answers "Ready printer" to the main screen back:
#   1. inside the program (bench/print_bench.cpp), with the real printer sinks and clocks, to a
#      print file, a FIFO read by cat and a pty read by cat: times, write(2) calls and key polls
#      per page;
#   2. the release binary in tmux at 80x25, filled from a folder of 45 files, as a user runs it
#      (includes the terminal; the screen is polled, so the figure is rounded up by a few ms).
# Usage: bench/print_bench.sh [RUNS]   (run from anywhere; builds the release copy in build-bench)
set -euo pipefail

runs=${1:-20}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)

source "$repo/bench/release_build.sh"
release_build tagmora print_bench

echo "== inside the program: $runs print runs of a full page to each destination =="
mkdir -p "$work/inside"
"$build/bench/print_bench" "$work/inside" "$runs"

echo "== release binary in tmux: fill twelve labels from 45 files, then $((runs < 5 ? runs : 5)) print runs =="
# The shared e2e helpers drive tmux; their cleanup removes their own work folder.
source "$repo/tests/e2e/lib.sh"
e2e_init "$build/tagmora"
trap 'e2e_cleanup; rm -rf "$work"' EXIT
disk="$work/disk"
mkdir -p "$disk"
for i in $(seq -w 1 45); do : >"$disk/FILE00$i.TXT"; done
out="$work/binary.pcl"
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$out"
wait_for_text "Quorvelle Disk Labeler"
for label in 12 11 10 9 8 7 6 5 4 3 2 1; do
  send_keys Enter
  wait_for_text "Enter/Edit Label Title"
  type_text "LABEL $label OF A FULL PAGE"
  wait_for_text "LABEL $label OF A FULL PAGE"
  send_keys Enter
  wait_for_gone "Enter/Edit Label Title"
  send_keys Left
done

printed_done() { screen_lacks "Ready printer" && screen_lacks "Please wait while printing page"; }
sizes=()
times=()
for run in $(seq 1 $((runs < 5 ? runs : 5))); do
  send_keys F3
  wait_for_text "Ready printer and press ◄─┘ to begin"
  start=$(date +%s%N)
  send_keys Enter
  until printed_done; do sleep 0.002; done
  times+=($((($(date +%s%N) - start) / 1000000)))
  sizes+=("$(stat -c %s "$out")")
done
echo "bytes in the print file after each run: ${sizes[*]}"
echo "Enter to main screen (ms, each run): ${times[*]}"
send_keys Escape
wait_for_text "Do you want to quit"
send_keys y
wait_exit >/dev/null
