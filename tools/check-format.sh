#!/usr/bin/env bash
# Holds every C++ file (*.cpp, *.h) that git tracks or would track (an untracked file that is not
# ignored counts, so a new file fails before it is added) to the repository's .clang-format, with
# clang-format 14 as Debian ships it (another version lays some constructs out differently).
# Prints each file that clang-format would change and exits 1 when there is one.
# `tools/check-format.sh --fix` rewrites those files in place instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

format=clang-format-14
command -v "$format" >/dev/null || { echo "check-format: $format is not installed (apt-get install clang-format-14)" >&2; exit 1; }

bad=()
while IFS= read -r -d '' file; do
  [[ -f "$file" ]] || continue  # deleted in the work tree, not yet in the index
  if ! "$format" --style=file "$file" | cmp -s - "$file"; then
    bad+=("$file")
  fi
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')

if [[ "${1:-}" == --fix ]]; then
  ((${#bad[@]} == 0)) || "$format" --style=file -i "${bad[@]}"
  echo "check-format: formatted ${#bad[@]} files"
  exit 0
fi
if ((${#bad[@]})); then
  printf '%s\n' "${bad[@]}"
  echo "check-format: ${#bad[@]} files are not formatted (tools/check-format.sh --fix)" >&2
  exit 1
fi
echo "check-format: every C++ file is formatted"
