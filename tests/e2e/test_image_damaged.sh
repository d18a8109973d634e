# Damaged and hostile image files are errors for their disk, never a crash, a hang or a label:
# an ImageDisk file cut short is a general error at Enter and in batch mode, a Teledisk file
# whose root directory sector has no data is "sector not found", and zips and gzip streams of
# 3 GB of zeros, a damaged zip and a zip of nothing but a README are refused while the whole disk
# beside them is labelled.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1
support="$(cd "$(dirname "$0")/../support" && pwd)"
command -v dsktrans >/dev/null || fail "libdsk-utils is not installed"

raw="$E2E_WORK/disk.img"
mformat -f 1440 -C -i "$raw" -v WHOLE :: || fail "mformat failed"
echo "text" >"$E2E_WORK/F.TXT"
mcopy -i "$raw" "$E2E_WORK/F.TXT" ::/ || fail "mcopy failed"
cut="$E2E_WORK/cut.imd"
dsktrans -itype raw -otype imd -format ibm1440 "$raw" "$cut" >/dev/null 2>&1 || fail "dsktrans failed"
truncate -s $(($(stat -c %s "$cut") / 2)) "$cut"
# On a 1.44 MB diskette the root directory's first sector is sector 2 of cylinder 0, head 1.
nodata="$E2E_WORK/nodata.td0"
python3 "$support/teledisk_pack.py" "$raw" "$nodata" --no-data 0:1:2 || fail "the packer failed"
python3 "$support/zeros_archive.py" "$E2E_WORK/zeros.zip" 3000 || fail "no zip of zeros"
python3 "$support/zeros_archive.py" "$E2E_WORK/zeros.img.gz" 3000 --gzip || fail "no gzip of zeros"
python3 - "$E2E_WORK" "$raw" <<'PY' || fail "could not make the zips"
import os, sys, zipfile
work, raw = sys.argv[1:]
with zipfile.ZipFile(os.path.join(work, "readme.zip"), "w") as z:
    z.writestr("README.TXT", "No disk in here.")
with zipfile.ZipFile(os.path.join(work, "damaged.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.write(raw, "DISK.IMG")
data = bytearray(open(os.path.join(work, "damaged.zip"), "rb").read())
for i in range(200, 400):
    data[i] ^= 0x5A
open(os.path.join(work, "damaged.zip"), "wb").write(data)
PY

start_app TAGMORA_DRIVE_A="$cut"
wait_for_text "F7   Change Directory"
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "CUT"
send_keys Enter
wait_for_text 'General Error Reading Disk in Drive A:\!'
send_keys Escape
wait_for_gone "General Error Reading Disk"
screen_lacks "► Twelve ◄" || fail "a label was stored from a damaged image"
quit_app

start_app TAGMORA_DRIVE_A="$nodata"
wait_for_text "F7   Change Directory"
send_keys F2
wait_for_text 'A:\Drive Disk Sector Not Found!'
send_keys Escape
wait_for_gone "Sector Not Found"
quit_app

(cd "$E2E_RUN_DIR" && env -u TAGMORA_PRINTER "$E2E_BIN" batch --dry-run "$cut" "$nodata" "$E2E_WORK/zeros.zip" \
  "$E2E_WORK/zeros.img.gz" "$E2E_WORK/damaged.zip" "$E2E_WORK/readme.zip" "$raw" \
  >"$E2E_WORK/table" 2>"$E2E_WORK/err" </dev/null)
assert_eq 2 "$?" "batch status with damaged disks"
# Batch mode says it in its own words: a damaged file is a disk error; an archive may hold no
# image, or one larger than any disk.
damaged='disk error: a read failed or the directory is damaged'
large='larger than any diskette (more than 40 MB unpacked)'
for line in "cut.imd: $damaged" "damaged.zip: $damaged" "zeros.zip: $large" \
  "zeros.img.gz: $large" "readme.zip: no diskette image in the archive" "nodata.td0: sector not found"; do
  grep -qF "$E2E_WORK/$line" "$E2E_WORK/err" || fail "not reported: $line: $(cat "$E2E_WORK/err")"
done
assert_eq 6 "$(grep -c "^tagmora: $E2E_WORK/" "$E2E_WORK/err")" "error lines"
grep -qE "^ +1 +1 +1 +0  WHOLE +$raw\$" "$E2E_WORK/table" ||
  fail "the whole image is not labelled: $(cat "$E2E_WORK/table")"
pass
