#!/usr/bin/env bash
# Installs what the tests need, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test, unit and end-to-end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev tmux python3 locales
  clang libclang-rt-14-dev mtools dosfstools libcairo2-dev libfontconfig-dev fonts-urw-base35
  poppler-utils libcups2-dev cups-daemon cups-client cups)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

bash tools/fuzz.sh

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAGMORA_SANITIZE=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
