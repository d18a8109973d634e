# A damaged disk is an error, never a shorter label. An image cut short inside its root
# directory shows "sector not found" at Enter and stores nothing; a subdirectory whose cluster
# chain comes back on itself shows a general failure at F2 and no file window; batch mode
# reports the cut image and leaves it out (status 2). An image the user may not read is access
# denied, not a drive without a disk: that part runs the program as "nobody", which needs root
# to switch to.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1

host="$E2E_WORK/host"
mkdir -p "$host"
for n in $(seq 1 40); do : >"$host/F$n.TXT"; done
# On a 1.44 MB diskette the root directory starts after the boot sector and two FATs of nine
# sectors: at byte 19 * 512; a sector holds 16 entries, a cluster is one sector.
root_at=$((19 * 512))

# 40 files in the root, cut after two of its sectors: 32 entries can be read, the rest not.
cut="$E2E_WORK/cut.img"
mformat -f 1440 -C -i "$cut" :: || fail "mformat failed"
mcopy -i "$cut" "$host"/F*.TXT ::/ || fail "mcopy failed"
truncate -s $((root_at + 2 * 512)) "$cut"

# SUB filled to the end of its two clusters (".", ".." and 30 files), then its second cluster
# made to lead back to its first, in both FATs.
loop="$E2E_WORK/loop.img"
mformat -f 1440 -C -i "$loop" :: || fail "mformat failed"
mmd -i "$loop" ::/SUB || fail "mmd failed"
mcopy -i "$loop" $(printf "$host/F%d.TXT " $(seq 1 30)) ::/SUB/ || fail "mcopy failed"
python3 - "$loop" <<'PY' || fail "could not make the chain loop"
import sys
path = sys.argv[1]
disk = bytearray(open(path, "rb").read())
def entry(fat, n):
    pair = disk[fat + n * 3 // 2] | disk[fat + n * 3 // 2 + 1] << 8
    return pair >> 4 if n & 1 else pair & 0xFFF
assert disk[19 * 512:19 * 512 + 11] == b"SUB        "
for fat in (512, 512 + 9 * 512):
    assert entry(fat, 2) == 3 and entry(fat, 3) >= 0xFF8, "SUB should be clusters 2 and 3"
    at = fat + 3 * 3 // 2  # cluster 3: the high 12 bits of the pair at this byte
    disk[at] = (disk[at] & 0x0F) | (2 << 4 & 0xF0)
    disk[at + 1] = 2 >> 4
    assert entry(fat, 3) == 2
open(path, "wb").write(disk)
PY

start_app TAGMORA_DRIVE_A="$cut" TAGMORA_DRIVE_B="$loop"
wait_for_text "Change Drive A:"

send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "CUT"
send_keys Enter
wait_for_text 'A:\Drive Disk Sector Not Found!'
send_keys Escape
wait_for_gone "Sector Not Found"
screen_lacks "► Twelve ◄" || fail "a label was stored from a directory read in part"

send_keys F8
wait_for_gone "Changing To"
wait_for_row 24 'Change Drive B:\'
send_keys F7
wait_for_text "► Change Directory ◄"
type_text 'SUB'
send_keys Enter
wait_for_gone "► Change Directory ◄"
send_keys F2
wait_for_text 'General Error Reading Disk in Drive B:\!'
send_keys Escape
wait_for_gone "General Error Reading Disk"
screen_lacks "Were Found On" || fail "the file window opened over a looping directory"
quit_app

# Batch mode: the cut image is reported and left out, the whole one labelled.
whole="$E2E_WORK/whole.img"
mformat -f 1440 -C -i "$whole" :: || fail "mformat failed"
mcopy -i "$whole" "$host/F1.TXT" ::/ || fail "mcopy failed"
batch() { (cd "$E2E_RUN_DIR" && env -u TAGMORA_PRINTER "$E2E_BIN" batch "$@" </dev/null); }
batch --dry-run "$cut" "$whole" >"$E2E_WORK/table" 2>"$E2E_WORK/err"
assert_eq 2 "$?" "batch status with a cut image"
assert_eq "tagmora: $cut: sector not found (the image ends too early or holds no data for the sector)" "$(cat "$E2E_WORK/err")" \
  "the cut image on stderr"
grep -qF "left out: sector not found (the image ends too early or holds no data for the sector)  $cut" "$E2E_WORK/table" ||
  fail "the dry-run table does not leave the cut image out: $(cat "$E2E_WORK/table")"
grep -qE "^ +1 +1 +1 +0  whole +$whole\$" "$E2E_WORK/table" ||
  fail "the whole image is not labelled: $(cat "$E2E_WORK/table")"

# An image only its owner may read, as another user: access denied, also in batch mode.
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
  echo "SKIP $E2E_NAME (access denied): needs root and setpriv to run as another user"
  pass
fi
chmod 755 "$E2E_WORK" "$E2E_RUN_DIR"
chmod 600 "$whole"
theirs="$E2E_WORK/theirs"
mkdir -p "$theirs"
chown 65534:65534 "$theirs"
as_nobody="$E2E_WORK/as-nobody.sh"
printf '#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups %q "$@"\n' "$E2E_BIN" >"$as_nobody"
chmod 755 "$as_nobody"
E2E_BIN="$as_nobody"
start_app -c "$theirs" TAGMORA_DRIVE_A="$whole"
wait_for_text "Quorvelle Disk Labeler"
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "MINE"
send_keys Enter
wait_for_text "Unknown DOS Error Number : 5"
screen_lacks "Drive NOT Ready" || fail "an unreadable image is taken for a drive without a disk"
send_keys Escape
wait_for_gone "Unknown DOS Error Number"
quit_app
E2E_RUN_DIR="$theirs" batch --dry-run "$whole" >/dev/null 2>"$E2E_WORK/err"
assert_eq 2 "$?" "batch status with an unreadable image"
assert_eq "tagmora: $whole: permission denied" "$(cat "$E2E_WORK/err")" "the unreadable image on stderr"
pass
