# Images from a hostile-input round (tests/fixtures/round3), each broken by one stray sector, an
# extra one or an odd number, list in batch mode the names mdir lists on LibDsk's raw image of
# them, and so do images whose boot sector's geometry cannot hold its own volume (9 sectors a
# track, one head) and a DOS 1.x diskette whose boot sector is text; the two damaged CopyQM files
# and a Teledisk file whose sector fails its stored CRC are disk errors; the ImageDisk file with a
# root directory sector read with a data error is a data error; a Teledisk file without a
# directory sector's data has no data for it; a CP/M diskette whose system track has other sector
# sizes is not a FAT disk; a text file is not a disk image. As drive A:, a stray sector's image
# lists at F2, and the data error, the failed CRC and the text file are DOS's messages.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1
fixtures="$(cd "$(dirname "$0")/../fixtures/round3" && pwd)"
command -v dsktrans >/dev/null || fail "libdsk-utils is not installed"

disks="$E2E_WORK/disks"
mkdir -p "$disks"
python3 - "$fixtures" "$disks" <<'PY' || fail "could not unpack the fixtures"
import lzma, os, sys
fixtures, disks = sys.argv[1:]
for name in os.listdir(fixtures):
    if name.endswith(".xz"):
        with lzma.open(os.path.join(fixtures, name)) as packed:
            open(os.path.join(disks, name[:-3]), "wb").write(packed.read())
# An empty 8-inch CP/M diskette in ImageDisk form: 26 sectors of 128 bytes (FM) on its system
# track, then 76 tracks of 8 sectors of 1024 bytes.
def track(mode, cylinder, numbers, size):
    code = size.bit_length() - 8
    return bytes([mode, cylinder, 0, len(numbers), code]) + bytes(numbers) + b"\x02\xe5" * len(numbers)
cpm = b"IMD 1.18: 01/01/2000 12:00:00\r\nA CP/M diskette\x1a" + track(2, 0, range(1, 27), 128)
cpm += b"".join(track(5, c, range(1, 9), 1024) for c in range(1, 77))
open(os.path.join(disks, "cpm.imd"), "wb").write(cpm)
open(os.path.join(disks, "notes.txt"), "w").write("Disk 3 of 5: the utilities.\n")
PY

# Made by mtools and LibDsk: a 1.44 MB diskette whose boot sector says 9 sectors a track, and one
# that says one head, each as ImageDisk and Teledisk files; a 160 KB diskette whose boot sector
# holds text; a 1.44 MB diskette in Teledisk form without its root directory's first sector's
# data, and with data that fails its CRC.
made="$E2E_WORK/made"
mkdir -p "$made"
printf 'a file\r\n' >"$made/A.TXT"
lying=()
for lie in 24:09:sectors 26:01:heads; do
  IFS=: read -r at value name <<<"$lie"
  mformat -f 1440 -C -i "$made/$name.img" -v LIE :: && mcopy -i "$made/$name.img" "$made/A.TXT" :: ||
    fail "mtools could not make the $name disk"
  printf "\\x$value" | dd of="$made/$name.img" bs=1 seek="$at" conv=notrunc status=none
  dsktrans -itype raw -otype imd -format ibm1440 "$made/$name.img" "$disks/$name.imd" >/dev/null 2>&1 &&
    dsktrans -itype raw -otype tele -format ibm1440 "$made/$name.img" "$disks/$name.td0" >/dev/null 2>&1 ||
    fail "dsktrans could not write the $name disk"
  lying+=("$name.imd" "$name.td0")
done
mformat -f 160 -C -i "$disks/textboot.img" :: || fail "mformat could not make the 160 KB disk"
for n in 1 2 3; do mcopy -i "$disks/textboot.img" "$made/A.TXT" "::NOTE$n.TXT"; done
python3 - "$disks/textboot.img" <<'PY'
import sys
note = b"This diskette holds the utilities. Keep it dry.\r\n"
with open(sys.argv[1], "r+b") as disk:
    disk.write((note * 12)[:512])
PY
mformat -f 1440 -C -i "$made/hd.img" -v HD :: && mcopy -i "$made/hd.img" "$made/A.TXT" :: ||
  fail "mtools could not make the 1.44 MB disk"
pack="$(dirname "$0")/../support/teledisk_pack.py"
python3 "$pack" "$made/hd.img" "$disks/nodata.td0" --no-data 0:1:2 &&
  python3 "$pack" "$made/hd.img" "$disks/badcrc.td0" --bad-crc 0:1:2 || fail "could not pack the Teledisk files"

stray=(extra19.imd extraF7.imd num0.imd imd-525.imd td0-6.td0)
cd "$E2E_RUN_DIR"
run_batch --dry-run --catalogue cat.csv "${stray[@]/#/$disks/}" "${lying[@]/#/$disks/}" "$disks/textboot.img" \
  "$disks/cqm-garbled-180.cqm" "$disks/cqm-shift64.cqm" "$disks/badcrc.td0" "$disks/baddir.imd" \
  "$disks/nodata.td0" "$disks/cpm.imd" "$disks/notes.txt"
assert_eq 2 "$status" "status of a run with disks left out"
damaged='disk error: a read failed or the directory is damaged'
for line in "cqm-garbled-180.cqm: $damaged" "cqm-shift64.cqm: $damaged" "badcrc.td0: $damaged" \
  "baddir.imd: data error: a sector did not read back intact (a worn or damaged disk)" \
  "nodata.td0: sector not found (the image ends too early or holds no data for the sector)" \
  "cpm.imd: not a FAT disk" "notes.txt: not a disk image"; do
  grep -qxF "tagmora: $disks/$line" "$E2E_WORK/err" || fail "not reported: $line: $(cat "$E2E_WORK/err")"
done
assert_eq 7 "$(grep -c "^tagmora: " "$E2E_WORK/err")" "error lines"
python3 - cat.csv "$disks" "$made" "${lying[@]}" <<'PY' || fail "the lying boot sectors' and text boot sector's names: $(cat cat.csv)"
import csv, subprocess, sys
catalogue, disks, made, lying = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
rows = {row["disk"]: row for row in csv.DictReader(open(catalogue, newline=""))}
def mdir(raw):
    listing = subprocess.run(["mdir", "-b", "-i", raw, "::/"], capture_output=True, text=True, check=True).stdout
    return sorted(line[3:] for line in listing.split())
for name in lying:
    row = rows[f"{disks}/{name}"]
    assert not row["error"] and row["names"] == "A.TXT", row
    assert mdir(f"{made}/{name.split('.')[0]}.img") == ["A.TXT"]
row = rows[f"{disks}/textboot.img"]
expected = mdir(f"{disks}/textboot.img")
assert len(expected) == 3 and not row["error"], (row, expected)
assert sorted(row["names"].split(" ")) == expected, (row["names"], expected)
PY
python3 - cat.csv "$disks" "${stray[@]}" <<'PY' || fail "the stray sectors' names: $(cat cat.csv)"
import csv, subprocess, sys
catalogue, disks, stray = sys.argv[1], sys.argv[2], sys.argv[3:]
rows = {row["disk"]: row for row in csv.DictReader(open(catalogue, newline=""))}
for name in stray:
    raw = f"{disks}/{name}.raw"
    kind = "tele" if name.endswith(".td0") else "imd"
    # LibDsk stops at the renumbered sector, past the directory it needs.
    subprocess.run(["dsktrans", "-itype", kind, "-otype", "raw", "-format", "ibm1440", f"{disks}/{name}", raw],
                   capture_output=True)
    listing = subprocess.run(["mdir", "-b", "-i", raw, "::/"], capture_output=True, text=True, check=True).stdout
    expected = sorted(line[3:].rstrip("/") + ("\\" if line.endswith("/") else "") for line in listing.split())
    row = rows[f"{disks}/{name}"]
    assert not row["error"], row
    assert len(expected) == 32, expected
    assert sorted(row["names"].split(" ")) == expected, (name, row["names"], expected)
PY

start_app TAGMORA_DRIVE_A="$disks/extra19.imd"
wait_for_text "F7   Change Directory"
send_keys F2
wait_for_text "FILE30.TXT"
send_keys Escape
wait_for_gone "FILE30.TXT"
quit_app

start_app TAGMORA_DRIVE_A="$disks/baddir.imd"
wait_for_text "F7   Change Directory"
fill_current_label "BAD SECTOR"
wait_for_text 'A:\Drive Disk Data Error!'
send_keys Escape
wait_for_gone "Data Error"
screen_lacks "► Twelve ◄" || fail "a label was stored from a disk with a data error"
quit_app

for disk in badcrc.td0 notes.txt; do
  start_app TAGMORA_DRIVE_A="$disks/$disk"
  wait_for_text "F7   Change Directory"
  send_keys F2
  wait_for_text 'General Error Reading Disk in Drive A:\!'
  send_keys Escape
  wait_for_gone "General Error Reading Disk"
  quit_app
done
pass
