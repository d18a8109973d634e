#!/usr/bin/env bash
# Remakes docs/collection-page.png, the README's picture of the page of a box of disks: three
# diskettes made by mtools with names of no real program, a dry run that writes their page, and
# headless Chromium's screenshot of it searched for BRIXEL.
# Usage: tools/collection-picture.sh [BINARY]   (default: the release copy, built here)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
bench_binary "${1:-}"
browser=$(command -v chromium-headless-shell)
# The cards show where each disk lies: a short path reads best.
work=/tmp/tagmora-floppies
[[ ! -e "$work" ]] || { echo "$work is in the way" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT

box="$work/box1"
mkdir -p "$box"
echo "saved" >"$work/f"
disk() {  # disk IMAGE LABEL FORMAT SERIAL
  mformat -C -f "$3" -v "$2" -N "$4" -i "$box/$1" ::
}
put() {  # put IMAGE PATH...
  local image=$1
  shift
  for path in "$@"; do mcopy -i "$box/$image" "$work/f" "::$path"; done
}
disk games.img GAMES 1440 1994A3C2
mmd -i "$box/games.img" ::/GAMES ::/GAMES/ARCADE ::/GAMES/SAVES
put games.img /GAMES/ARCADE/BRIXEL.EXE /GAMES/ARCADE/BRIXEL.DAT /GAMES/ARCADE/MOLEHUNT.EXE \
  /GAMES/SAVES/SLOT1.SAV "/Brixel high scores.txt" /README.TXT
disk letters.img LETTERS 720 0B5E7710
put letters.img /AUNT.DOC /BANK.DOC /GARDEN.TXT
disk tools.img TOOLS 1440 3F01D4E8
mmd -i "$box/tools.img" ::/KIT
put tools.img /KIT/UNDEL.EXE /KIT/DISKMAP.EXE /KIT/BRIXEL.ZIP

"$bin" batch --dry-run --catalogue "$work/box1.html" --images "$box" >/dev/null
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)
"$browser" "${sandbox[@]}" --user-data-dir="$work/profile" --hide-scrollbars --window-size=900,760 \
  --virtual-time-budget=3000 --screenshot="$repo/docs/collection-page.png" \
  "file://$work/box1.html#q=BRIXEL" 2>/dev/null
echo "wrote $repo/docs/collection-page.png"
