# What --render and the PDF destination read and write stays bounded and where the user put it
# (--help names the limits): a flood of form feeds is one blank page and a count; /dev/zero, and a print of more pages
# than --render draws, are refused in one line with status 1, writing nothing. A PDF printer
# named by the user's own link (TAGMORA_PRINTER=link.pdf) prints into the file the link names,
# which keeps its mode, and the link stays.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

cd "$E2E_WORK" || fail "no work folder"
help=$("$E2E_BIN" --help)
for limit in "64 MB" "1000 pages" "100000 characters"; do
  grep -qF "$limit" <<<"$help" || fail "--help does not name the limit \"$limit\""
done
python3 -c 'import sys; sys.stdout.buffer.write(b"\x0c" * (1024 * 1024))' >flood.pcl
out=$("$E2E_BIN" --render flood.pcl flood.pdf 2>err)
assert_eq 0 "$?" "status of a form-feed flood"
assert_eq $'page 1: 0 of 0 text lines outside their own label\n1048575 blank pages not drawn' "$out" "report"
assert_eq "" "$(cat err)" "stderr of a form-feed flood"
pdfinfo flood.pdf | grep -q "^Pages: *1$" || fail "pdfinfo: $(pdfinfo flood.pdf 2>&1)"

"$E2E_BIN" --render /dev/zero zero.pdf >out 2>err
assert_eq 1 "$?" "status for /dev/zero"
assert_eq "tagmora: /dev/zero: not a regular file" "$(cat err)" "stderr for /dev/zero"
[[ ! -e zero.pdf ]] || fail "a PDF was made from /dev/zero"

python3 -c 'import sys; sys.stdout.buffer.write(b"A\r\x0c" * 1001)' >pages.pcl
"$E2E_BIN" --render pages.pcl pages.png >out 2>err
assert_eq 1 "$?" "status for 1001 pages"
assert_eq "tagmora: pages.pcl: more than 1000 pages, the most --render draws" "$(cat err)" "stderr for 1001 pages"
assert_eq "" "$(cat out)" "stdout for 1001 pages"
[[ -z "$(ls ./*.png 2>/dev/null)" ]] || fail "proofs were written: $(ls ./*.png)"

disk="$E2E_WORK/disk"
mkdir -p "$disk" real
: >"$disk/readme.txt"
printf 'old' >real/labels.pdf
chmod 600 real/labels.pdf
ln -s real/labels.pdf link.pdf
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$E2E_WORK/link.pdf"
wait_for_text "Quorvelle Disk Labeler"
fill_current_label "LINKED"
begin_print
is_pdf() { [[ "$(head -c 4 real/labels.pdf)" == "%PDF" ]]; }
wait_until "the PDF in the file the link names" -- is_pdf
wait_for_gone "Please wait while printing page"
quit_app
[[ -L link.pdf && "$(readlink link.pdf)" == "real/labels.pdf" ]] || fail "the link is gone: $(ls -l link.pdf)"
assert_eq 600 "$(stat -c %a real/labels.pdf)" "the mode of the file the link names"
pdftotext real/labels.pdf - | grep -q "LINKED" || fail "the PDF lacks the title"
assert_eq "labels.pdf" "$(ls -A real)" "the files beside the PDF"
pass
