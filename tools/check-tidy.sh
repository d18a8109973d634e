#!/usr/bin/env bash
# Runs clang-tidy 14 with the repository's .clang-tidy over every source file under src/ (and the
# project headers they include), from the compile database of a clang configuration in build-tidy.
# Prints each warning once (a header seen from several files is reported once) and exits 1 when
# there is any. With FILEs, only those source files (and the project headers they include).
# Usage: tools/check-tidy.sh [JOBS [FILE...]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${1:-4}
shift || true
files=("$@")

for tool in clang-tidy-14 run-clang-tidy-14 clang++-14; do
  command -v "$tool" >/dev/null || { echo "check-tidy: $tool is not installed (apt-get install clang-tidy-14)" >&2; exit 1; }
done

CC=clang-14 CXX=clang++-14 cmake -S . -B build-tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAGMORA_TESTS=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# run-clang-tidy's own status also counts compiler errors; the warnings are read from its output.
status=0
# run-clang-tidy takes regular expressions: a file is named by its whole path, dots escaped.
patterns=("^$top/src/")
if ((${#files[@]})); then
  patterns=()
  for file in "${files[@]}"; do patterns+=("^$top/${file//./\\.}\$"); done
fi
run-clang-tidy-14 -clang-tidy-binary "$(command -v clang-tidy-14)" -p build-tidy -j "$jobs" -quiet \
  -header-filter="^$top/src/" "${patterns[@]}" >"$log" 2>&1 || status=$?

found=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/[^:]+:[0-9]+:[0-9]+: (warning|error):' |
  sed "s|^$top/||; s|,-warnings-as-errors\]|]|" | sort -u || true)
if [[ -n "$found" ]]; then
  echo "$found"
  echo "check-tidy: $(wc -l <<<"$found") warnings" >&2
  exit 1
fi
if ((status)); then
  sed 's/\x1b\[[0-9;]*m//g' "$log" | tail -n 40
  echo "check-tidy: clang-tidy failed (status $status)" >&2
  exit 1
fi
if ((${#files[@]})); then
  echo "check-tidy: no warnings in ${#files[@]} changed files"
else
  echo "check-tidy: no warnings in $(grep -c '"file"' build-tidy/compile_commands.json) files"
fi
