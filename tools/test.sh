#!/usr/bin/env bash
# Installs what the tests need, runs the fuzz targets for their bounded time, builds the test
# configuration (AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test, unit,
# end-to-end and installation. The include-direction check runs first, every time: a forbidden include
# fails the run before anything is built.
#   --quick  leaves out the fuzz targets and the tests labelled "slow" (those that wait out a
#            printer's real 5-second time-out, and the Debian package build), and runs clang-tidy
#            on the source files changed against main: the edit-test loop
#   --style  also runs the style checkers, formatting and clang-tidy, before the build (CI does)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

quick=0
style=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    --style) style=1 ;;
    *) echo "usage: tools/test.sh [--quick] [--style]" >&2; exit 2 ;;
  esac
done

packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev tmux python3 locales
  clang libclang-rt-14-dev mtools dosfstools libcairo2-dev libfontconfig-dev libfreetype-dev zlib1g-dev
  fonts-urw-base35 poppler-utils libcups2-dev cups-daemon cups-client cups cups-filters printer-driver-dymo lintian
  clang-format-14 clang-tidy-14 man-db dpkg-dev binutils libarchive-dev libdsk-utils 7zip zip tabix zstd
  xz-utils bzip2 libsqlite3-dev sqlite3 chromium-headless-shell bash-completion)
bash tools/install-packages.sh "${packages[@]}"

bash tools/check-includes.sh
if ((style)); then
  status=0
  bash tools/check-format.sh || status=1
  bash tools/check-tidy.sh "$(nproc)" || status=1
  ((status == 0)) || exit 1
elif ((quick)); then
  # clang-tidy on what this branch changes (a header through the source file beside it), so the
  # quick loop catches what CI's whole-tree run would.
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
  sources=()
  while IFS= read -r file; do
    source=${file%.h}
    source=${source%.cpp}.cpp
    [[ -f "$source" ]] && sources+=("$source")
  done < <({ git diff --name-only "$base" -- 'src/*.cpp' 'src/*.h'
    git ls-files --others --exclude-standard -- 'src/*.cpp' 'src/*.h'; } | sort -u)
  mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u | sed '/^$/d')
  ((${#sources[@]} == 0)) || bash tools/check-tidy.sh "$(nproc)" "${sources[@]}"
fi

((quick)) || bash tools/fuzz.sh

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAGMORA_SANITIZE=ON >/dev/null
cmake --build build-test
if ((quick)); then
  ctest --test-dir build-test --output-on-failure -j "$(nproc)" -LE slow
else
  ctest --test-dir build-test --output-on-failure -j "$(nproc)"
fi
