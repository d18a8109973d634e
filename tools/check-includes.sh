#!/usr/bin/env bash
# Include-direction check over src/: every "#include" of a project header must point down the
# folder map, from the launcher to the platform:
#
#   main.cpp -> shell | batch -> labels | print | setup | help -> tui -> screen -> model -> platform
#
# A folder may include its own headers and any folder on a lower floor; rooms of one floor never
# include each other (what two rooms share belongs in model/). Only main.cpp includes
# platform/terminal/, and no file outside platform/ includes a system header (<unistd.h>,
# <curses.h>, <sys/...>: any angle-bracket name ending in .h or under sys/).
# Prints every offending line as FILE:LINE: TEXT (why) and exits 1 when there is one.
# Usage: tools/check-includes.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}

find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include' |
  awk -v src="$src/" '
    BEGIN {
      floor["shell"] = 5; floor["batch"] = 5  # the two front ends
      floor["labels"] = 4; floor["print"] = 4; floor["setup"] = 4; floor["help"] = 4
      floor["tui"] = 3
      floor["screen"] = 2
      floor["model"] = 1
      floor["platform"] = 0
      bad = 0
    }
    function report(why) { print location ": " text "  (" why ")"; bad = 1 }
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
        report("include a project header by its folder path")
        next
      }
      if (name ~ /^platform\/terminal\// && from != "" && path !~ /^platform\/terminal\//) {
        report("only main.cpp includes platform/terminal/")
        next
      }
      if (from == "" || from == to) next
      if (!(to in floor)) { report("unknown folder " to "/"); next }
      if (!(from in floor)) { report("folder " from "/ is not on the map"); next }
      if (floor[to] > floor[from]) report(from "/ may not include " to "/: it sits above")
      else if (floor[to] == floor[from]) report(from "/ and " to "/ are rooms of one floor")
    }
    END { exit bad }
  ' || { echo "check-includes: forbidden includes above" >&2; exit 1; }
echo "check-includes: every include points down the folder map"
