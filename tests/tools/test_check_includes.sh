#!/usr/bin/env bash
# tools/check-includes.sh on small source trees: each case is one file with one include line and
# whether the folder map allows it; then files that lie where no file of theirs may, whatever they
# include.
# Usage: test_check_includes.sh CHECKER
set -euo pipefail
checker=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-includes.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# file | include line | allowed?
cases='
shell/program.cpp|#include "labels/sheet.h"|yes
labels/sheet.cpp|#include "tui/toolkit.h"|yes
labels/sheet.cpp|#include "labels/label_page.h"|yes
batch/run.cpp|#include "model/page.h"|yes
tui/toolkit.cpp|#include "screen/screen.h"|yes
screen/screen.cpp|#include "model/settings.h"|yes
model/settings.h|#include "platform/text.h"|yes
platform/terminal/key_decoder.cpp|#include "platform/terminal/curses_api.h"|yes
platform/host/host_drive.cpp|#include <unistd.h>|yes
main.cpp|#include "platform/terminal/terminal_platform.h"|yes
labels/sheet.cpp|#include <vector>|yes
tui/toolkit.cpp|#include "labels/sheet.h"|no
platform/drive.h|#include "screen/screen.h"|no
model/page.h|#include "tui/colors.h"|no
labels/sheet.cpp|#include "setup/settings.h"|no
print/run.cpp|#include "batch/run.h"|no
help/window.cpp|#include "shell/program.h"|no
shell/program.cpp|#include "platform/terminal/terminal_platform.h"|no
platform/host/host_drive.cpp|#include "platform/terminal/cell_style.h"|no
tui/beeps.cpp|#include <unistd.h>|no
screen/screen.cpp|#include <sys/ioctl.h>|no
labels/sheet.cpp|#include "sheet.h"|no
main.cpp|#include "modes.h"|yes
bash_completion.cpp|#include "shell/program_options.h"|yes
shell/program.cpp|#include "modes.h"|no
labels/sheet.cpp|#include "widgets/box.h"|no
platform/dos/dos_search.cpp|#include "platform/disk_drive.h"|yes
platform/fat/fat_search.cpp|#include "platform/dos/dos_mask.h"|yes
platform/host/open_drive.cpp|#include "platform/fat/image_drive.h"|yes
platform/fat/disk_image.cpp|#include "platform/images/archive_reader.h"|yes
platform/images/imd_format.cpp|#include "platform/fat/fat_volume.h"|no
platform/images/disk_file.cpp|#include "platform/dos/dos_name.h"|no
batch/batch_run.cpp|#include "platform/images/sector_image.h"|no
platform/sinks/file_sink.cpp|#include "platform/host/link_policy.h"|yes
platform/canvas/cairo_drawing.cpp|#include "platform/host/output_file.h"|yes
platform/modules/loaded_modules.h|#include "platform/modules.h"|yes
platform/modules/loaded_modules.cpp|#include "platform/host/host_path.h"|no
main.cpp|#include "platform/modules/loaded_modules.h"|yes
batch/batch_command.cpp|#include "platform/modules/loaded_modules.h"|no
platform/terminal/terminal_platform.h|#include "platform/host/host_file_store.h"|yes
platform/dos/dos_search.cpp|#include "platform/host/host_drive.h"|no
platform/dos/cp437.cpp|#include "platform/canvas/page_fonts.h"|no
platform/fat/image_drive.cpp|#include "platform/host/host_io.h"|no
platform/sinks/cups_sink.cpp|#include "platform/canvas/cairo_drawing.h"|no
platform/canvas/page_fonts.cpp|#include "platform/sinks/file_sink.h"|no
platform/host/host_io.cpp|#include "platform/terminal/undo_stack.h"|no
platform/disk_drive.h|#include "platform/dos/dos_path.h"|no
platform/host/x.cpp|#include "platform/widgets/box.h"|no
labels/sheet.cpp|#include "platform/dos/cp437.h"|yes
print/destination.cpp|#include "platform/sinks/file_sink.h"|yes
print/drawn_sinks.cpp|#include "platform/page_drawing.h"|yes
print/drawn_sinks.cpp|#include "platform/canvas/cairo_drawing.h"|no
proof/page_painter.h|#include "platform/canvas/page_fonts.h"|no
batch/batch_command.cpp|#include "platform/host/host_io.h"|yes
main.cpp|#include "platform/sinks/file_sink.h"|yes
main.cpp|#include "platform/sinks/cups_sink.h"|no
print/cups_destination.cpp|#include "platform/sinks/cups_scheduler.h"|no
print/cups_destination.cpp|#include "platform/cups_printing.h"|yes
print/print_run.cpp|#include "platform/sinks/file_sink.h"|no
proof/page_painter.cpp|#include "platform/sinks/cups_sink.h"|no
batch/batch_run.cpp|#include "platform/canvas/page_fonts.h"|no
labels/file_scan.cpp|#include "platform/host/host_drive.h"|no
shell/program.cpp|#include "platform/fat/image_drive.h"|no
print/drawn_sinks.cpp|#include "proof/page_painter.h"|yes
proof/page_painter.cpp|#include "print/pcl.h"|no
tui/toolkit.cpp|#include "proof/pcl_reader.h"|no
'
n=0
# check TABLE SHOWN: each case of TABLE (file | line | allowed?) in a tree of its own; a refused
# case must print SHOWN (FILE and LINE standing for the case's).
check() {
  local file line allowed verdict shown
  while IFS='|' read -r file line allowed; do
    [[ -n "$file" ]] || continue
    n=$((n + 1))
    tree="$work/$n/src"
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$line" >"$tree/$file"
    if bash "$checker" "$tree" >"$work/$n/out" 2>&1; then verdict=yes; else verdict=no; fi
    shown=${2//FILE/$file}
    shown=${shown//LINE/$line}
    if [[ "$verdict" != "$allowed" ]]; then
      echo "FAIL: src/$file with '$line': expected allowed=$allowed, checker said $verdict"
      cat "$work/$n/out"
      failures=$((failures + 1))
    elif [[ "$allowed" == no ]] && ! grep -qF "$shown" "$work/$n/out"; then
      echo "FAIL: src/$file with '$line': '$shown' is not printed"
      cat "$work/$n/out"
      failures=$((failures + 1))
    fi
  done <<<"$1"
}
check "$cases" "src/FILE:1: LINE"

# file | its one line | allowed?
placements='
platform/text.cpp|#include "platform/text.h"|no
platform/text.cpp|int width = 80;|no
platform/dos/dos_name.cpp|int width = 80;|yes
platform/text.h|int width = 80;|yes
labels/sheet.cpp|int width = 80;|yes
'
check "$placements" "src/FILE: (the seam holds headers only"
echo "$n cases, $failures failures"
((failures == 0))
