#!/usr/bin/env bash
# tools/check-format.sh in a small repository with the project's .clang-format: it names the
# tracked and the untracked file that are not formatted (and not the one that is, nor an ignored
# one), fails, and after --fix passes. Skipped (status 77) without clang-format-14.
# Usage: test_check_format.sh SOURCE_DIR
set -euo pipefail
source=$1
command -v clang-format-14 >/dev/null || { echo "SKIP: no clang-format-14"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-format.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/tools" "$work/src"
cp "$source/tools/check-format.sh" "$work/tools/"
cp "$source/.clang-format" "$work/"
printf 'int Twice(int value) {\n  return 2 * value;\n}\n' >"$work/src/good.cpp"
printf 'int  Twice(int value){return 2*value;}\n' >"$work/src/bad.h"
printf 'int  Loose(int value){return value;}\n' >"$work/src/untracked.cpp"
mkdir -p "$work/build"
printf 'int  Made(int value){return value;}\n' >"$work/build/generated.cpp"
printf '/build/\n' >"$work/.gitignore"
git -C "$work" init -q
git -C "$work" add tools .clang-format src/good.cpp src/bad.h

status=0
out=$(bash "$work/tools/check-format.sh" 2>&1) || status=$?
((status == 1)) || fail "a misformatted tracked file passed (status $status): $out"
grep -qx "src/bad.h" <<<"$out" || fail "src/bad.h is not named: $out"
grep -qx "src/untracked.cpp" <<<"$out" || fail "the new, untracked src/untracked.cpp is not named: $out"
! grep -q "good.cpp\|generated.cpp" <<<"$out" || fail "a file that is formatted or ignored is named: $out"

bash "$work/tools/check-format.sh" --fix >/dev/null
bash "$work/tools/check-format.sh" >/dev/null || fail "still failing after --fix"
echo "check-format: names the misformatted file, passes after --fix"
