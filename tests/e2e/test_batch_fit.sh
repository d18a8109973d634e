# Batch mode and the stock: --start-row and --left-margin print the run with those values and
# leave the settings file alone; --fit prints every page of the run with one start row and left
# margin, of those that put every line of every page inside its own label the ones that suit the
# stock best (a lone label gets what a full sheet gets), and says so in one line on stdout, and a
# run that nothing fits ends with status 2; --fit with either value is refused. A run to a PNG
# proof tells each page's count and the advice on stdout, the stock's best values first.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
set -e

cd "$E2E_WORK"
disks=()
for n in 01 02 03 04 05 06 07 08 09 10 11 12; do
  mkdir -p "DISK$n"
  for i in $(seq -w 1 45); do : >"DISK$n/F${n}N$i.TXT"; done
  disks+=("DISK$n")
done


# The values of the command line, for the 5.25-inch sheet: label 1 at row 4 and column 5 - 2,
# label 2 at column 5 + 39.
run_batch --start-row 4 --left-margin 5 -o margins.pcl "${disks[@]:0:2}"
assert_eq 0 "$status" "status with --start-row and --left-margin"
assert_eq "" "$(cat out)" "stdout with --start-row and --left-margin"
grep -qaF $'\x1b&a4R\x1b&a3C' margins.pcl || fail "label 1 is not at row 4, column 3"
grep -qaF $'\x1b&a4R\x1b&a44C' margins.pcl || fail "label 2 is not at row 4, column 44"
[[ ! -e TAGMORA.DTA ]] || fail "a settings file was written"

# A full sheet to a PNG proof at the defaults: 3 name lines of each label run into the next, and
# the right-hand column's separators lose their last character at the printer's right edge.
run_batch -o proof.png "${disks[@]}"
assert_eq 0 "$status" "status of a proof: $(cat err)"
assert_eq "page 1: 42 of 132 text lines outside their own label
page 1: fits best with start row 4 and left margin 2, and with start row 3–4 and left margin 2 (F6, Set 5¼\" Label Margins)" \
  "$(cat out)" "the proof's report"
[[ -s proof.png ]] || fail "no proof"

# Titles wider than their labels: the advice is longer than the page is wide, and the proof wraps
# it into a second row (0.3 inch + 10 points down: row 66 at 150 dpi) that ends a quarter inch
# (37 pixels) from the page's right edge, as the first begins from its left, above the labels.
wide=WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
run_batch --title "$wide" -o wide.png "${disks[@]:0:2}"
assert_eq 0 "$status" "status of a proof with wide titles: $(cat err)"
grep -q "^page 1: nothing fits; at best " out || fail "the advice for wide titles: $(cat out)"
box() { python3 "$(dirname "$0")/png_ink.py" --dark-box "$@" wide.png; }
(($(box 0 56 1275 72) > 100)) || fail "the advice has no second row in the proof"
assert_eq 0 "$(box 1238 0 1275 150)" "ink right of the advice's rows"

# A lone label of the right-hand column at left margin 15: its separator and its name lines end
# past the printer's right edge, which cuts them short, and its label reaches further than the
# edge, so the ink they keep lies on it. Cut short, they are outside (red), and the advice no
# longer takes margins up to 15.
run_batch --start 2 --start-row 4 --left-margin 15 -o cut.png DISK01
assert_eq 0 "$status" "status of a proof cut at the right edge: $(cat err)"
assert_eq "page 1: 10 of 11 text lines outside their own label
page 1: fits best with start row 4 and left margin 2, and with start row 3–4 and left margin 2 (F6, Set 5¼\" Label Margins)" \
  "$(cat out)" "the report of a proof cut at the right edge"
(($(python3 "$(dirname "$0")/png_ink.py" cut.png | cut -d' ' -f2) > 5000)) || fail "the lines cut short are not red"

# --fit: the values the proof names best, to a print file and to a proof that finds nothing outside.
run_batch --fit -o fit.pcl "${disks[@]}"
assert_eq 0 "$status" "status of --fit: $(cat err)"
assert_eq "page 1: printed with start row 4 and left margin 2, which fit the page and lie nearest the middle of the labels (start row 3–4 and left margin 2 fit)" \
  "$(cat out)" "what --fit says"
grep -qaF $'\x1b&a4R\x1b&a0C' fit.pcl || fail "--fit did not print label 1 at row 4, column 0"
"$E2E_BIN" --render fit.pcl fit.png >out
assert_eq "page 1: 0 of 132 text lines outside their own label" "$(head -n 1 out)" "--render of the --fit print"

# A lone label in the right-hand column gets the values of the full sheet.
run_batch --fit --start 12 -o lone.pcl DISK01
assert_eq 0 "$status" "status of --fit for a lone label: $(cat err)"
grep -q "^page 1: printed with start row 4 and left margin 2, " out || fail "what --fit says of a lone label: $(cat out)"
grep -qaF $'\x1b&a49R\x1b&a41C' lone.pcl || fail "--fit did not print label 12 at row 4 + 45, column 2 + 39"

# 13 disks: two sheets, both printed with the same values, told once.
mkdir -p DISK13 && : >DISK13/ONE.TXT
run_batch --fit -o fit13.pcl "${disks[@]}" DISK13
assert_eq 0 "$status" "status of --fit for 13 disks: $(cat err)"
assert_eq "pages 1–2: printed with start row 4 and left margin 2, which fit every page and lie nearest the middle of the labels (start row 3–4 and left margin 2 fit)" \
  "$(cat out)" "what --fit says of two sheets"
assert_eq 2 "$(grep -aoF $'\x1b&a4R\x1b&a0C' fit13.pcl | wc -l)" "sheets with label 1 at row 4, column 0"

# The 3.5-inch sheet, 12 disks: two pages, fitted and told as one.
run_batch --fit --sheet 3.5 -o fit35.pdf "${disks[@]}"
assert_eq 0 "$status" "status of --fit on the 3.5-inch sheet: $(cat err)"
grep -q "^pages 1–2: printed with start row 3 and left margin 3, which fit every page" out ||
  fail "what --fit says of the two pages: $(cat out)"
pdfinfo fit35.pdf | grep -q "^Pages: *2$" || fail "pdfinfo: $(pdfinfo fit35.pdf 2>&1)"

# Nothing fits a title of 36 capital Ws: printed at the closest values all the same, status 2.
wide=WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
mkdir -p "$wide" && : >"$wide/A.TXT"
run_batch --fit -o wide.pcl "$wide"
assert_eq 2 "$status" "status when nothing fits"
grep -q "^page 1: printed with start row [0-9]* and left margin [0-9]*; nothing fits, and at best 1 line stays outside its own label" out ||
  fail "what --fit says when nothing fits: $(cat out)"
[[ -s wide.pcl ]] || fail "the page was not printed"

run_batch --fit --start-row 3 -o never.pcl DISK01
[[ "$status" != 0 ]] || fail "--fit with --start-row was taken"
grep -q -- "--fit chooses the start row and left margin itself" err || fail "the refusal: $(cat err)"
[[ ! -e never.pcl ]] || fail "a refused run printed"

# A dry run tells the values it would print with after the table's lines.
run_batch --fit --dry-run "${disks[@]:0:2}"
assert_eq 0 "$status" "status of a dry run with --fit"
assert_eq "page 1: to be printed with start row 4 and left margin 2, which fit the page and lie nearest the middle of the labels (start row 3–4 and left margin 2 fit)" \
  "$(tail -n 1 out)" "what a dry run with --fit says"

# Ctrl+C while the pages go out to a slow printer (a FIFO read a kilobyte at a time) ends the
# run before its last page, with status 130 and how many pages were printed. The reader holds the
# FIFO open before the run starts (slow.open), so the printer is ready when the run gets to it.
mkfifo slow.fifo
python3 -c '
import os, select, sys, time
fifo = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
open(sys.argv[3], "w").close()
with open(sys.argv[2], "wb") as got:
    while True:
        select.select([fifo], [], [])
        try:
            piece = os.read(fifo, 1024)
        except BlockingIOError:
            continue
        if not piece:
            break
        got.write(piece); got.flush(); time.sleep(0.1)
' slow.fifo slow.got slow.open &
reader=$!
wait_until "the reader at the FIFO" -- test -e slow.open
ten=()
for copy in 1 2 3 4 5 6 7 8 9 10; do ten+=("${disks[@]}"); done
"$E2E_BIN" batch --fit -o slow.fifo "${ten[@]}" >out 2>err </dev/null &
run=$!
wait_until "the first bytes at the printer" -- test -s slow.got
kill -INT "$run"
set +e
wait "$run"
status=$?
set -e
kill "$reader" 2>/dev/null || true
assert_eq 130 "$status" "status of --fit ended by Ctrl+C: $(cat err)"
grep -q "^tagmora: ended by signal 2 with [0-9] of 10 pages printed to slow.fifo$" err ||
  fail "what --fit says when Ctrl+C ends it: $(cat err)"

"$E2E_BIN" batch --help | grep -q -- "--fit" || fail "--help does not name --fit"
pass
