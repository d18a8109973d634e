#!/usr/bin/env bash
# Builds Tagmora and starts it on the bundled sample floppies (A: and B:).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# What the build and the PDF/PNG printer destinations need, installed when missing.
packages=(cmake ninja-build g++ pkg-config libncurses-dev libcairo2-dev libfontconfig-dev zlib1g-dev
  fonts-urw-base35 libcups2-dev libarchive-dev)
bash tools/install-packages.sh "${packages[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAGMORA_TESTS=OFF >/dev/null
cmake --build build >/dev/null

# git keeps no permissions: the sample's read-only file is made read-only here.
chmod a-w samples/floppy-a/LOCKED.TXT 2>/dev/null || true

export TAGMORA_DRIVE_A="${TAGMORA_DRIVE_A:-$top/samples/floppy-a}"
export TAGMORA_DRIVE_B="${TAGMORA_DRIVE_B:-$top/samples/floppy-b}"
export TAGMORA_PRINTER="${TAGMORA_PRINTER:-$top/LPT1.PCL}"
echo "A: is $TAGMORA_DRIVE_A, B: is $TAGMORA_DRIVE_B"
echo "LPT1 output goes to $TAGMORA_PRINTER"
exec build/tagmora
