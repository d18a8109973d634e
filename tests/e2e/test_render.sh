# tagmora --render: a print file made earlier becomes a PDF or a PNG proof, with a line per page
# telling how many text lines fall outside their own label and a line for the sheet saying which
# start rows and left margins fit; its failures are one line and status 1, a file with no print in
# it (a disk image) among them.
# A .png or .pdf printer in a folder that does not exist is refused at start-up.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

pcl="$E2E_WORK/LPT1.PCL"
python3 "$(dirname "$0")/print_expected.py" "$pcl" --full || fail "could not build the print file"

out=$("$E2E_BIN" --render "$pcl" "$E2E_WORK/page.pdf" 2>"$E2E_WORK/err")
assert_eq 0 "$?" "status of a render to PDF"
# At the default start row each of the 12 labels runs its last three of 9 name lines past its
# bottom edge: 36 of 132 lines (12 titles, 12 separators, 12 x 9 name lines) are outside their
# own label, and the right-hand column's 6 separators (a half-width blank and 38 characters of
# 1/10 inch) would end past the printer's right edge, which drops their last character: 42 of 132
# lines (12 titles, 12 separators, 12 x 9 name lines) are outside their own label. Start rows 3
# and 4 bring the names up, and left margin 2 keeps both columns' separators whole on their labels.
assert_eq "page 1: 42 of 132 text lines outside their own label
page 1: fits with start row 3–4 and left margin 2 (F6, Set 5¼\" Label Margins)" "$out" "report"
assert_eq "" "$(cat "$E2E_WORK/err")" "stderr"
pdfinfo "$E2E_WORK/page.pdf" | grep -q "^Pages: *1$" || fail "pdfinfo: $(pdfinfo "$E2E_WORK/page.pdf" 2>&1)"
pdfinfo "$E2E_WORK/page.pdf" | grep -q "612 x 792 pts" || fail "not letter size"

"$E2E_BIN" --render "$pcl" "$E2E_WORK/proof.png" --sheet 5.25 >/dev/null || fail "render to PNG"
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$E2E_WORK/proof.png")
assert_eq "1275x1650" "$size" "PNG size"

"$E2E_BIN" --render "$E2E_WORK/missing.pcl" "$E2E_WORK/x.pdf" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
assert_eq 1 "$?" "status for a missing input"
assert_eq 1 "$(wc -l <"$E2E_WORK/err")" "stderr lines for a missing input"
grep -q "missing.pcl" "$E2E_WORK/err" || fail "the message does not name the file: $(cat "$E2E_WORK/err")"
"$E2E_BIN" --render "$pcl" "$E2E_WORK/no/such/x.pdf" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
assert_eq 1 "$?" "status for an unwritable output"
assert_eq 1 "$(wc -l <"$E2E_WORK/err")" "stderr lines for an unwritable output"

# A disk image given by mistake holds no print: refused in words, nothing drawn or written.
command -v mformat >/dev/null || fail "mtools is not installed"
mformat -f 1440 -C -i "$E2E_WORK/disk.img" -v GAMES :: || fail "mformat failed"
mcopy -i "$E2E_WORK/disk.img" "$pcl" ::LPT1.PCL || fail "mcopy failed"
"$E2E_BIN" --render "$E2E_WORK/disk.img" "$E2E_WORK/disk.pdf" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
assert_eq 1 "$?" "status for a disk image"
assert_eq "tagmora: $E2E_WORK/disk.img: not a print file: it holds no PCL and is not plain text" \
  "$(cat "$E2E_WORK/err")" "stderr for a disk image"
[[ ! -s "$E2E_WORK/out" && ! -e "$E2E_WORK/disk.pdf" ]] || fail "a disk image was drawn: $(cat "$E2E_WORK/out")"
# Nor is a disk ever an output, nor the print file itself: a copy of the disk named out.png, the
# print file given as its own output, a proof of two pages whose second page leads to the disk.
cp "$E2E_WORK/disk.img" "$E2E_WORK/out.png"
cp "$pcl" "$E2E_WORK/print.png"
cat "$pcl" "$pcl" >"$E2E_WORK/twice.pcl"
ln -s "$E2E_WORK/disk.img" "$E2E_WORK/two-2.png"
sums=$(md5sum "$E2E_WORK/disk.img" "$E2E_WORK/out.png" "$E2E_WORK/print.png")
for pair in "$pcl out.png is a disk image" "$E2E_WORK/print.png print.png is the print file $E2E_WORK/print.png" \
  "$E2E_WORK/twice.pcl two-2.png is a disk image"; do
  read -r input output words <<<"$pair"
  name=${output/-2/}
  "$E2E_BIN" --render "$input" "$E2E_WORK/$name" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
  assert_eq 1 "$?" "status for --render to $output"
  [[ "$(cat "$E2E_WORK/err")" == "tagmora: $E2E_WORK/$output $words"* ]] ||
    fail "stderr for --render to $output: $(cat "$E2E_WORK/err")"
  assert_eq "$sums" "$(md5sum "$E2E_WORK/disk.img" "$E2E_WORK/out.png" "$E2E_WORK/print.png")" \
    "the files after --render to $output"
done
[[ ! -e "$E2E_WORK/two.png" ]] || fail "the proof whose second page is the disk was written"
# A print of one page writes no second page: the link is no page of its proof.
"$E2E_BIN" --render "$pcl" "$E2E_WORK/two.png" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
assert_eq 0 "$?" "status for --render of one page beside a two-2.png: $(cat "$E2E_WORK/err")"
[[ -s "$E2E_WORK/two.png" && -L "$E2E_WORK/two-2.png" ]] || fail "the one page was not written, or two-2.png was"
assert_eq "$sums" "$(md5sum "$E2E_WORK/disk.img" "$E2E_WORK/out.png" "$E2E_WORK/print.png")" \
  "the files after --render of one page"
# Plain text is a print: a PCL printer prints it as it is.
printf 'A PAGE OF PLAIN TEXT\r\n' >"$E2E_WORK/text.prn"
out=$("$E2E_BIN" --render "$E2E_WORK/text.prn" "$E2E_WORK/text.pdf" 2>"$E2E_WORK/err")
assert_eq 0 "$?" "status for plain text"
assert_eq "page 1: 1 of 1 text lines outside their own label
page 1: no advice: the labels are not where a start row and left margin put them on this sheet" "$out" \
  "report for plain text"

start_app TAGMORA_PRINTER="$E2E_WORK/no/such/proof.png"
assert_eq 1 "$(wait_exit)" "status for a proof in a missing folder"
grep -q "does not exist" "$E2E_STDERR_FILE" || fail "start-up message: $(stderr_text)"
pass
