# The program's modules: the binary links no CUPS, Cairo or fontconfig, and loads the page drawing
# or CUPS module from lib/tagmora beside it only when a destination needs it (seen in its memory
# map: for a PDF beside the first frame); the dlopen path draws a PDF and a PNG. A copy of the
# binary without its modules starts with a print file as ever, and refuses in words, naming the
# module, a PDF, PNG or CUPS destination, --render and batch to a PDF, while batch --fit to a print
# file works without it; with a file of the drawing
# module's name that does not load, it starts, and a PDF is a printer that is never ready, which it
# says at exit; so is a proof whose fonts fontconfig does not find.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

libraries=$(ldd "$E2E_BIN")
! grep -qE 'libcups|libcairo|libfontconfig' <<<"$libraries" || fail "linked at start: $libraries"

# What the running program has mapped, once its main screen is up.
mapped() { cat "/proc/$(app_pid)/maps"; }

start_app TAGMORA_PRINTER="$E2E_WORK/out.pcl"
wait_for_text "Quorvelle Disk Labeler"
maps=$(mapped)
! grep -qE 'tagmora-(drawing|cups)\.so|libcairo|libcups' <<<"$maps" || fail "a print file loaded a module"
quit_app

# A PDF: the drawing module loads beside the first frame.
start_app TAGMORA_PRINTER="$E2E_WORK/out.pdf"
wait_for_text "Quorvelle Disk Labeler"
drawing_mapped() { mapped | grep -q "$(dirname "$E2E_BIN")/lib/tagmora/tagmora-drawing.so"; }
wait_until "the drawing module mapped" -- drawing_mapped
maps=$(mapped)
grep -q 'libcairo' <<<"$maps" || fail "Cairo not mapped for a PDF"
! grep -qE 'tagmora-cups\.so|libcups' <<<"$maps" || fail "a PDF loaded the CUPS module"
quit_app

# --render and batch through the loaded module.
pcl="$E2E_WORK/page.pcl"
python3 "$(dirname "$0")/print_expected.py" "$pcl" 1 "MODULES" A.TXT B.TXT || fail "could not build the print file"
"$E2E_BIN" --render "$pcl" "$E2E_WORK/render.pdf" >/dev/null 2>"$E2E_WORK/err" || fail "render: $(cat "$E2E_WORK/err")"
pdftotext "$E2E_WORK/render.pdf" - | grep -q MODULES || fail "the rendered PDF lacks the title"
export MTOOLS_SKIP_CHECK=1
mformat -f 1440 -C -i "$E2E_WORK/disk.img" -v MODDISK :: || fail "mformat"
echo "a file" >"$E2E_WORK/readme.txt"
mcopy -i "$E2E_WORK/disk.img" "$E2E_WORK/readme.txt" ::README.TXT || fail "mcopy"
"$E2E_BIN" batch -o "$E2E_WORK/batch.png" "$E2E_WORK/disk.img" >/dev/null 2>"$E2E_WORK/err" ||
  fail "batch to a PNG: $(cat "$E2E_WORK/err")"
[[ "$(head -c 8 "$E2E_WORK/batch.png" | od -An -c | tr -d ' ')" == *PNG* ]] || fail "no PNG written"

# A copy of the binary in a folder of its own, without lib/tagmora: it looks where it would be
# installed, lib/ARCH/tagmora beside its bin/.
alone="$E2E_WORK/alone/bin"
mkdir -p "$alone"
cp "$E2E_BIN" "$alone/tagmora"
arch=$(gcc -print-multiarch 2>/dev/null || true)
modules="$E2E_WORK/alone/lib${arch:+/$arch}/tagmora"
drawing="the program's page drawing module $modules/tagmora-drawing.so cannot be loaded"
drawing+=" (cannot open shared object file: No such file or directory)"
cups="the program's CUPS module $modules/tagmora-cups.so cannot be loaded"
cups+=" (cannot open shared object file: No such file or directory)"
installed_bin=$E2E_BIN
E2E_BIN="$alone/tagmora"

start_app TAGMORA_PRINTER="$E2E_WORK/out.pcl"
wait_for_text "Quorvelle Disk Labeler"
quit_app

start_app TAGMORA_PRINTER="$E2E_WORK/proof.png"
assert_eq 1 "$(wait_exit)" "exit status without the drawing module"
assert_eq "tagmora: TAGMORA_PRINTER: $E2E_WORK/proof.png: $drawing" "$(stderr_text)" "start-up refusal"

start_app TAGMORA_PRINTER=cups-raw:labels
assert_eq 1 "$(wait_exit)" "exit status without the CUPS module"
assert_eq "tagmora: TAGMORA_PRINTER: \"cups-raw:labels\": $cups" "$(stderr_text)" "start-up refusal"

start_app TAGMORA_PRINTER=cups:labels
assert_eq 1 "$(wait_exit)" "exit status of cups: without the drawing module"
assert_eq "tagmora: TAGMORA_PRINTER: \"cups:labels\": $drawing" "$(stderr_text)" "start-up refusal"

"$E2E_BIN" --render "$pcl" "$E2E_WORK/alone.pdf" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
assert_eq 1 "$?" "status of --render without the drawing module"
assert_eq "tagmora: $drawing" "$(cat "$E2E_WORK/err")" "--render refusal"
[[ ! -e "$E2E_WORK/alone.pdf" ]] || fail "--render wrote a file without its module"

"$E2E_BIN" batch -o "$E2E_WORK/alone.pdf" "$E2E_WORK/disk.img" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
assert_eq 1 "$?" "status of batch without the drawing module"
assert_eq "tagmora batch: -o: $E2E_WORK/alone.pdf: $drawing" "$(cat "$E2E_WORK/err")" "batch refusal"

# --fit to a print file reads the fonts' metrics from their files: it needs no module.
"$E2E_BIN" batch --fit -o "$E2E_WORK/alone.pcl" "$E2E_WORK/disk.img" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
assert_eq 0 "$?" "status of batch --fit without the drawing module: $(cat "$E2E_WORK/err")"
grep -q "^page 1: printed with start row [0-9]* and left margin [0-9]*, which fit the page" "$E2E_WORK/out" ||
  fail "what --fit says without the drawing module: $(cat "$E2E_WORK/out")"
grep -qa README "$E2E_WORK/alone.pcl" || fail "--fit without the drawing module printed no label"

# A file of the drawing module's name that is no module looks installed, so the program starts
# and loads it beside its first frame; that fails, and the PDF is a printer that is never ready.
mkdir -p "$modules"
echo "not a shared object" >"$modules/tagmora-drawing.so"
mkdir -p "$E2E_WORK/disk"
: >"$E2E_WORK/disk/readme.txt"
start_app TAGMORA_DRIVE_A="$E2E_WORK/disk" TAGMORA_PRINTER="$E2E_WORK/broken.pdf"
wait_for_text "Quorvelle Disk Labeler"
fill_current_label "BROKEN"
begin_print
wait_for_text "Printer reported NOT ready!"
send_keys Escape
wait_for_gone "Printer reported NOT ready!"
[[ ! -e "$E2E_WORK/broken.pdf" ]] || fail "a PDF was written without its module"
quit_app
[[ "$(stderr_text)" == "tagmora: TAGMORA_PRINTER: nothing could be printed: $E2E_WORK/broken.pdf: the program's page drawing module $modules/tagmora-drawing.so cannot be loaded ("*")" ]] ||
  fail "why the PDF printed nothing, at exit: $(stderr_text)"

# Fonts that fontconfig does not find (a configuration of no fonts): the files are there, so the
# program starts and a proof is a printer that is never ready, told at exit; batch --fit reads the
# fonts' metrics from their files and needs no fontconfig.
E2E_BIN=$installed_bin
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc</cachedir></fontconfig>\n' "$E2E_WORK" >"$E2E_WORK/fonts.conf"
start_app TAGMORA_DRIVE_A="$E2E_WORK/disk" TAGMORA_PRINTER="$E2E_WORK/nofonts.png" FONTCONFIG_FILE="$E2E_WORK/fonts.conf"
wait_for_text "Quorvelle Disk Labeler"
fill_current_label "NO FONTS"
begin_print
wait_for_text "Printer reported NOT ready!"
send_keys Escape
wait_for_gone "Printer reported NOT ready!"
quit_app
[[ ! -e "$E2E_WORK/nofonts.png" ]] || fail "a proof was drawn without its fonts"
[[ "$(stderr_text)" == "tagmora: TAGMORA_PRINTER: nothing could be printed: the font \"Nimbus Mono PS\" was not found; "*"(Debian package fonts-urw-base35)" ]] ||
  fail "why the proof printed nothing, at exit: $(stderr_text)"
FONTCONFIG_FILE="$E2E_WORK/fonts.conf" "$E2E_BIN" batch --fit -o "$E2E_WORK/nofonts.pcl" "$E2E_WORK/disk.img" \
  >"$E2E_WORK/out" 2>"$E2E_WORK/err"
assert_eq 0 "$?" "status of batch --fit without fontconfig's fonts: $(cat "$E2E_WORK/err")"
pass
