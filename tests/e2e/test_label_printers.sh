# The stocks of label printers, one label a page: batch --stock dymo-30258 of three disks to a
# PDF gives three pages of 154 x 198 points, each with its own disk's names and every word poppler
# reads back at least 4 points inside its page; to a PNG, one proof a label; dymo-30256 and
# brother-62 give pages of their own sizes with every word inside. dymo-30258 takes the 3.5-inch
# sheet when --sheet does not say, the others the settings' sheet. Interactively, TAGMORA_STOCK
# starts on its sheet, and two filled labels and F3 to a PDF give two such pages. An unknown stock is a usage error
# that lists the stocks, and a stock of one label a page to a print file is refused in words.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/settings_fixtures.sh"
set -e
here=$(cd "$(dirname "$0")" && pwd)
words="$here/pdf_word_boxes.py"

# Three disks, each with names of its own; the first one's title in capitals, whose ink stands
# lowest above the baseline of the title's face.
for n in 1 2 3; do mkdir -p "$E2E_WORK/disks/disk$n"; done
: >"$E2E_WORK/disks/disk1/ALPHA.TXT"
mkdir "$E2E_WORK/disks/disk1/APPS"
: >"$E2E_WORK/disks/disk2/BRAVO.DOC"
: >"$E2E_WORK/disks/disk3/CHARLIE.EXE"
: >"$E2E_WORK/disks/disk3/DELTA.BAT"
disks=("$E2E_WORK/disks/disk1" "$E2E_WORK/disks/disk2" "$E2E_WORK/disks/disk3")
cd "$E2E_WORK"
out="$E2E_WORK/out" err="$E2E_WORK/err"
batch() { env -u TAGMORA_PRINTER "$E2E_BIN" batch --title "{name}" "$@" >"$out" 2>"$err" </dev/null; }

# The sizes of the pages (WxH) of a PDF, one a line, each followed by its words; every word 4
# points inside its page.
pages_of() { python3 "$words" "$1" 4 || fail "words outside their page in $1: $(python3 "$words" "$1" 4 2>&1)"; }

batch --stock dymo-30258 --sheet 3.5 -o labels.pdf "${disks[@]}" || fail "batch to a PDF: $(cat "$err")"
mapfile -t pages < <(pages_of labels.pdf)
assert_eq 3 "${#pages[@]}" "pages of the dymo-30258 PDF"
for n in 0 1 2; do [[ "${pages[$n]}" == 154x198\ * ]] || fail "page $((n + 1)) is not 154 x 198: ${pages[$n]}"; done
[[ "${pages[0]}" == *disk1* && "${pages[0]}" == *ALPHA.TXT* && "${pages[0]}" == *APPS* ]] ||
  fail "page 1 does not hold disk 1's label: ${pages[0]}"
[[ "${pages[1]}" == *disk2* && "${pages[1]}" == *BRAVO.DOC* && "${pages[1]}" != *ALPHA* ]] ||
  fail "page 2 does not hold disk 2's label alone: ${pages[1]}"
[[ "${pages[2]}" == *CHARLIE.EXE* && "${pages[2]}" == *DELTA.BAT* && "${pages[2]}" != *BRAVO* ]] ||
  fail "page 3 does not hold disk 3's label alone: ${pages[2]}"

# Positions before the first filled one give no page.
batch --stock dymo-30258 --sheet 3.5 --start 8 -o late.pdf "${disks[@]}" || fail "batch --start 8: $(cat "$err")"
mapfile -t pages < <(pages_of late.pdf)
assert_eq 3 "${#pages[@]}" "pages of a run begun at position 8"

batch --stock dymo-30258 --sheet 3.5 -o proof.png "${disks[@]}" || fail "batch to a PNG: $(cat "$err")"
assert_eq "proof-2.png proof-3.png proof.png" "$(echo proof*.png)" "the proofs, one a label"
for png in proof*.png; do file "$png" | grep -q "PNG image data" || fail "$png is not a PNG"; done
# The proof outlines the label and draws nothing in red when all of it is inside.
assert_eq 0 "$(python3 "$here/png_ink.py" proof.png | cut -d' ' -f2)" "red pixels of a proof that fits"
# A note wider than the proof (a label drawn smaller that leaves names out) wraps into a second
# row above the label (its ink from 51 to 62 pixels down at 150 dpi; the outline, light grey, at
# 75), a quarter inch (37 pixels) from the proof's right edge as from its left.
mkdir MANY && for n in $(seq 1 61); do : >"MANY/F$n.TXT"; done
batch --stock dymo-30258 --sheet 5.25 -o wide.png MANY || fail "batch to a PNG of a wide note: $(cat "$err")"
grep -q "^dymo-30258, label 1: drawn at .*; 45 of 61 names, 16 left out$" "$out" || fail "the wide note: $(cat "$out")"
width=$(python3 -c 'import struct,sys; print(struct.unpack(">I", open(sys.argv[1],"rb").read(24)[16:20])[0])' wide.png)
(($(python3 "$here/png_ink.py" --dark-box 0 51 "$width" 63 wide.png) > 50)) || fail "the note has no second row"
assert_eq 0 "$(python3 "$here/png_ink.py" --dark-box $((width - 37)) 0 "$width" 75 wide.png)" "ink right of the note"

# The diskette label is a 3.5-inch label: without --sheet the run lays out the 3.5-inch sheet's
# labels, drawn at their own size; the shipping label and the roll keep the settings' sheet (a
# settings file of the 3.5-inch sheet here, then the 5.25-inch default).
batch --stock dymo-30258 -o own-sheet.pdf "${disks[@]}" || fail "dymo-30258 without --sheet: $(cat "$err")"
[[ ! -s "$out" ]] || fail "dymo-30258 without --sheet drew its labels smaller: $(cat "$out")"
mapfile -t pages < <(pages_of own-sheet.pdf)
[[ "${pages[0]}" == 154x198\ *ALPHA.TXT* ]] || fail "the dymo-30258 page without --sheet: ${pages[0]}"
write_settings_35
mv "$E2E_RUN_DIR/TAGMORA.DTA" settings-35.dta
batch --stock dymo-30256 --settings settings-35.dta -o kept-35.pdf "${disks[@]}" ||
  fail "dymo-30256 on the 3.5-inch settings: $(cat "$err")"
[[ ! -s "$out" ]] || fail "dymo-30256 did not keep the settings' 3.5-inch sheet: $(cat "$out")"
batch --stock dymo-30256 -o kept-525.pdf "${disks[@]}" || fail "dymo-30256 on the defaults: $(cat "$err")"
grep -q "dymo-30256: 3 of 3 labels drawn smaller to fit" "$out" ||
  fail "dymo-30256 did not keep the default 5.25-inch sheet: $(cat "$out")"

# The 5.25-inch label across a shipping label, and a roll as long as each label needs.
batch --stock dymo-30256 --sheet 5.25 -o shipping.pdf "${disks[@]}" || fail "dymo-30256: $(cat "$err")"
mapfile -t pages < <(pages_of shipping.pdf)
assert_eq 3 "${#pages[@]}" "pages of the dymo-30256 PDF"
[[ "${pages[2]}" == 167x288\ *CHARLIE.EXE* ]] || fail "the dymo-30256 page: ${pages[2]}"
grep -q "dymo-30256: 3 of 3 labels drawn smaller to fit" "$out" ||
  fail "the run does not say once that its labels were made smaller: $(cat "$out")"
for sheet in 5.25 3.5; do
  batch --stock brother-62 --sheet $sheet -o roll-$sheet.pdf "${disks[@]}" || fail "brother-62: $(cat "$err")"
  mapfile -t pages < <(pages_of roll-$sheet.pdf)
  assert_eq 3 "${#pages[@]}" "pages of the brother-62 PDF of the $sheet-inch sheet"
  [[ "${pages[0]}" == 176x* ]] || fail "the roll is not 62 mm (176 points) wide: ${pages[0]}"
  [[ -s "$out" ]] && fail "a label that fits its roll was said to be made smaller: $(cat "$out")"
done
long=$(pages_of roll-5.25.pdf | head -n 1 | cut -d' ' -f1)
short=$(pages_of roll-3.5.pdf | head -n 1 | cut -d' ' -f1)
[[ "$long" != "$short" ]] || fail "the roll's pages are as long ($long) for both sheets' labels"

# Refusals: an unknown stock (a usage error listing them all), a label printer's stock to a
# print file.
set +e
batch --stock dymo-99999 -o x.pdf "${disks[@]}"
assert_eq 2 "$?" "status of an unknown stock"
# The list the refusal gives is the table's: every stock this script prints on is in it, and the
# interactive program's refusal gives the same.
stocks=$(sed -n "s/^tagmora batch: --stock takes one of \(.*\), not 'dymo-99999'\$/\1/p" "$err")
for stock in avery-5197 avery-5196 dymo-30258 dymo-30256 brother-62; do
  [[ ", $stocks, " == *", $stock, "* ]] || fail "the unknown stock's words do not list $stock: $(cat "$err")"
done
batch --stock dymo-30258 -o labels.pcl "${disks[@]}"
assert_eq 1 "$?" "status of a label printer's stock to a print file"
set -e
grep -qF "dymo-30258 is a label printer's stock, one label a page, and a label printer takes no PCL" "$err" ||
  fail "the refusal's words: $(cat "$err")"
[[ ! -e labels.pcl ]] || fail "the refused run wrote the print file"

start_app TAGMORA_STOCK=dymo-99999 TAGMORA_PRINTER="$E2E_WORK/x.pdf"
assert_eq 2 "$(wait_exit)" "exit status of an unknown TAGMORA_STOCK"
[[ "$(stderr_text)" == *"TAGMORA_STOCK: no label stock is named 'dymo-99999' (the stocks: $stocks)"* ]] ||
  fail "the unknown TAGMORA_STOCK's words: $(stderr_text)"
start_app TAGMORA_STOCK=brother-62 TAGMORA_PRINTER="$E2E_WORK/LPT1.PCL"
assert_eq 1 "$(wait_exit)" "exit status of a roll to a print file"
[[ "$(stderr_text)" == *"TAGMORA_STOCK: brother-62 is a label printer's stock"*"not to $E2E_WORK/LPT1.PCL"* ]] ||
  fail "the refusal of a roll to a print file: $(stderr_text)"

# Interactively: the diskette label starts on the 3.5-inch sheet; two labels filled, F3 to a PDF.
pdf="$E2E_WORK/interactive.pdf"
start_app TAGMORA_DRIVE_A="${disks[2]}" TAGMORA_PRINTER="$pdf" TAGMORA_STOCK=dymo-30258
wait_for_text "Nine"
wait_for_row 18 '3½"'
fill_current_label "DISK NINE"
send_keys Left
fill_current_label "DISK EIGHT"
begin_print
wait_until "the PDF" -- test -s "$pdf"
wait_for_gone "Please wait while printing page"
mapfile -t pages < <(pages_of "$pdf")
assert_eq 2 "${#pages[@]}" "pages of the interactive PDF"
[[ "${pages[0]}" == "154x198 "*CHARLIE.EXE*"DISK EIGHT"* && "${pages[1]}" == "154x198 "*DELTA.BAT*"DISK NINE"* ]] ||
  fail "the pages are not the two labels in label order: ${pages[*]}"
quit_app
pass
