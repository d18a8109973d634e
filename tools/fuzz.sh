#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for the bounded time its source names ("// fuzz-seconds: N", default 30), all at
# once, from a copy of its seed corpus. Fails when any target finds a crash, a leak or undefined
# behaviour. `tools/fuzz.sh NAME_fuzz [SECONDS]` runs one target alone.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAGMORA_FUZZ=ON -DTAGMORA_TESTS=OFF >/dev/null
cmake --build build-fuzz

targets=()
if (($#)); then
  targets=("$1")
else
  for source in fuzz/*_fuzz.cpp; do
    [[ -e "$source" ]] && targets+=("$(basename "$source" .cpp)")
  done
fi
((${#targets[@]})) || { echo "fuzz: no targets"; exit 0; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
for name in "${targets[@]}"; do
  seconds=${2:-$(sed -n 's|^// fuzz-seconds: *\([0-9]*\).*|\1|p' "fuzz/$name.cpp" | head -n 1)}
  seconds=${seconds:-30}
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  if [[ -d "fuzz/corpus/$name" ]]; then cp -r "fuzz/corpus/$name/." "$work/$name/corpus/"; fi
  # The status is recorded whatever the target's end (set -e would leave the subshell first).
  (cd "$work/$name" || exit 1
   status=0
   "$top/build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" corpus \
      >"$work/$name/log" 2>&1 || status=$?
   echo "$status" >"$work/$name/status") &
done
wait

failed=0
for name in "${targets[@]}"; do
  status=$(cat "$work/$name/status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log" | tail -n 1)
  if [[ "$status" == 0 ]]; then
    echo "fuzz $name: ${runs:-?} executions, no finding"
  else
    failed=1
    echo "fuzz $name: FAILED (status $status) after ${runs:-?} executions"
    tail -n 60 "$work/$name/log"
    for artifact in "$work/$name/artifacts/"*; do
      [[ -e "$artifact" ]] && { echo "input:"; od -A x -t x1z "$artifact" | head -n 20; }
    done
  fi
done
exit "$failed"
