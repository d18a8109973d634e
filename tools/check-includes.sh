#!/usr/bin/env bash
# Include-direction check over src/: every "#include" of a project header must point down the
# folder map, from the launcher to the platform:
#
#   main.cpp -> shell | batch -> labels | print | setup | help | collection -> proof -> tui -> screen -> model
#            -> platform
#
# A folder may include its own headers and any folder on a lower floor; rooms of one floor never
# include each other (what two rooms share belongs in model/). The launcher's files, directly in
# src/, may include each other's headers; nothing in a folder includes them. No file outside platform/ includes
# a system header (<unistd.h>, <curses.h>, <sys/...>: any angle-bracket name ending in .h or under
# sys/).
#
# platform/ is the seam (its own headers: the interfaces and plain types) and its parts by
# concern, each of which may include the seam and the parts named after it:
#   dos/       the DOS layer, host-independent     (nothing else)
#   images/    a disk's bytes: files, devices, the image formats, archives   (nothing else)
#   fat/       FAT volumes on images and devices   dos/ images/
#   host/      host paths, files, links, folders   dos/ fat/ images/
#   sinks/     printer sinks, CUPS                 dos/ host/
#   fonts/     the page fonts' files, their metrics through FreeType   images/
#   canvas/    the Cairo page document and fonts   dos/ host/ fonts/
#   terminal/  curses, keys, signals               dos/ host/
#   modules/   loading the program's modules       fonts/
#   sqlite/    database files through SQLite       (nothing else)
# The seam's own headers include only the seam, and its folder holds headers alone: the code
# behind them lies in a part. From above platform/: terminal/ and modules/ only
# from the launcher's files (main.cpp, launcher.cpp); sinks/ only from them and the print destinations (print/destination*,
# print/cups_destination*, print/drawn_sinks*), and its CUPS files (sinks/cups_*) from nowhere:
# they and canvas/ are modules of the program, loaded when used, reached through the seam
# (modules.h); host/ only from the launcher, batch/, print/ and proof/ (the screens reach the host
# through the Platform); fat/, images/ and fonts/ from nowhere above; dos/ from anywhere.
# Prints every offending line as FILE:LINE: TEXT (why) and exits 1 when there is one.
# Usage: tools/check-includes.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
placed=0

# Where a file lies, whatever it includes: the seam's folder holds headers alone.
while IFS= read -r -d '' file; do
  echo "src/${file#"$src/"}: (the seam holds headers only: its code lies in a part of platform/)"
  placed=1
done < <(find "$src/platform" -maxdepth 1 -type f ! -name '*.h' -print0 2>/dev/null | sort -z)

find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 awk '/^[[:space:]]*#[[:space:]]*include/ { print FILENAME ":" FNR ":" $0 }' |
  awk -v src="$src/" '
    BEGIN {
      floor["shell"] = 6; floor["batch"] = 6  # the two front ends
      floor["labels"] = 5; floor["print"] = 5; floor["collection"] = 5; floor["setup"] = 5; floor["help"] = 5
      floor["proof"] = 4  # reading print files back, below print/
      floor["tui"] = 3
      floor["screen"] = 2
      floor["model"] = 1
      floor["platform"] = 0
      # The parts of platform/ and the parts each may include besides the seam and itself.
      part["dos"] = " "
      part["images"] = " "
      part["fat"] = " dos images "
      part["host"] = " dos fat images "
      part["sinks"] = " dos host "
      part["fonts"] = " images "
      part["canvas"] = " dos host fonts "
      part["terminal"] = " dos host "
      part["modules"] = " fonts "
      part["sqlite"] = " "
      bad = 0
    }
    function report(why) { print location ": " text "  (" why ")"; bad = 1 }
    # The part of platform/ a path under src/ lies in: "" for the seam itself, "-" outside platform/.
    function platformPart(p,   rest) {
      if (p !~ /^platform\//) return "-"
      rest = substr(p, length("platform/") + 1)
      if (rest !~ /\//) return ""
      sub(/\/.*/, "", rest)
      return rest
    }
    # May a file above platform/ (at `p`, room `room`; "" for the launcher) reach part `to`, the
    # header `header` in it?
    function reachesFromAbove(p, room, to, header) {
      if (to == "" || to == "dos") return 1
      if (to == "terminal" || to == "modules") return room == ""
      if (to == "fat" || to == "canvas") return 0
      destination = p ~ /^print\/(destination|cups_destination|drawn_sinks)\./
      if (to == "sinks") return (room == "" || destination) && header !~ /^platform\/sinks\/cups_/
      if (to == "host") return room == "" || room == "batch" || room == "print" || room == "proof"
      return 0
    }
    {
      # FILE:LINE:TEXT, where TEXT may itself hold colons.
      first = index($0, ":"); file = substr($0, 1, first - 1); rest = substr($0, first + 1)
      second = index(rest, ":"); line = substr(rest, 1, second - 1); text = substr(rest, second + 1)
      sub(/^[[:space:]]+/, "", text)
      path = file; sub("^" src, "", path)
      location = "src/" path ":" line
      from = path; sub(/\/.*/, "", from)
      if (path == from) from = ""  # a file directly in src/: the launcher
      if (match(text, /<[^>]*>/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        if (from != "platform" && (name ~ /\.h$/ || name ~ /^sys\//))
          report("system header above platform/")
        next
      }
      if (!match(text, /"[^"]*"/)) next
      name = substr(text, RSTART + 1, RLENGTH - 2)
      to = name; sub(/\/.*/, "", to)
      if (name == to) {
        # A header directly in src/ belongs to the launcher (modes.h): for the launcher files only.
        if (from != "") report("include a project header by its folder path")
        next
      }
      if (to == "platform") {
        toPart = platformPart(name)
        if (toPart != "" && !(toPart in part)) { report("platform/" toPart "/ is not a part of the platform"); next }
        if (from == "platform") {
          fromPart = platformPart(path)
          if (fromPart == toPart) next
          if (fromPart == "") { report("the seam includes only the seam"); next }
          if (!(fromPart in part)) { report("platform/" fromPart "/ is not a part of the platform"); next }
          if (toPart != "" && index(part[fromPart], " " toPart " ") == 0)
            report("platform/" fromPart "/ may not include platform/" toPart "/")
          next
        }
        if (!reachesFromAbove(path, from, toPart, name)) {
          report((from == "" ? "main.cpp" : path) " may not reach platform/" toPart "/")
          next
        }
      }
      if (from == "" || from == to) next
      if (!(to in floor)) { report("unknown folder " to "/"); next }
      if (!(from in floor)) { report("folder " from "/ is not on the map"); next }
      if (floor[to] > floor[from]) report(from "/ may not include " to "/: it sits above")
      else if (floor[to] == floor[from]) report(from "/ and " to "/ are rooms of one floor")
    }
    END { exit bad }
  ' || placed=1
if ((placed)); then
  echo "check-includes: forbidden includes or misplaced files above" >&2
  exit 1
fi
echo "check-includes: every include points down the folder map"
