# The forms diskette images come in, on the real binary: one 1.44 MB disk as a raw image, as
# ImageDisk, Teledisk and CopyQM files made by LibDsk's dsktrans, as a Teledisk file with the
# advanced compression made by the project's packer, gzip'ed, xz'ed, and in a zip beside a
# README; a zip of two images; an Atari ST diskette made by mkfs.fat -A. batch --images takes the
# folder of them all: each lists the raw image's names and label (the Atari diskette mdir's),
# the zip of two is two disks named box.zip:DISK2.IMA and box.zip:DISK10.IMA in natural order.
# As TAGMORA_DRIVE_A, an ImageDisk file fills a label, and so does the zip of two, from its
# first image. The program does not link libarchive, which it loads to read an archive.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1
support="$(cd "$(dirname "$0")/../support" && pwd)"
for tool in mformat dsktrans 7zz mkfs.fat; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
# libarchive is loaded only when an archive is read: the program does not link it.
! ldd "$E2E_BIN" | grep -q libarchive || fail "the program links libarchive: $(ldd "$E2E_BIN")"
set -e

box="$E2E_WORK/box" host="$E2E_WORK/host"
mkdir -p "$box" "$host"
for name in README.TXT SETUP.EXE GAMES.BAT; do echo "$name" >"$host/$name"; done
raw="$E2E_WORK/disk.img"
mformat -f 1440 -C -i "$raw" -v COLLECTION ::
mmd -i "$raw" ::/DOCS
mcopy -i "$raw" "$host"/*.* ::/

dsktrans -itype raw -otype imd -format ibm1440 "$raw" "$box/disk.IMD" >/dev/null 2>&1
dsktrans -itype raw -otype tele -format ibm1440 "$raw" "$box/disk.TD0" >/dev/null 2>&1
dsktrans -itype raw -otype copyqm -format ibm1440 "$raw" "$box/disk.CQM" >/dev/null 2>&1
python3 "$support/teledisk_pack.py" "$raw" "$box/packed.td0"
python3 - "$raw" "$box" "$host" <<'PY'
import gzip, lzma, os, subprocess, sys, zipfile
raw, box, host = sys.argv[1:]
data = open(raw, "rb").read()
open(os.path.join(box, "disk.img.gz"), "wb").write(gzip.compress(data))
open(os.path.join(box, "disk.img.xz"), "wb").write(lzma.compress(data))
with zipfile.ZipFile(os.path.join(box, "one.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("README.TXT", "Read me first.")
    z.write(raw, "DISK.IMG")
# A second disk of its own: another label and other files.
other = os.path.join(os.path.dirname(raw), "other.img")
subprocess.run(["mformat", "-f", "720", "-C", "-i", other, "-v", "OTHER", "::"], check=True)
subprocess.run(["mcopy", "-i", other, os.path.join(host, "README.TXT"), "::/ONLYHERE.TXT"], check=True)
with zipfile.ZipFile(os.path.join(box, "box.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.write(raw, "DISK10.IMA")
    z.write(other, "DISK2.IMA")
    z.writestr("README.TXT", "Two disks.")
PY
mkfs.fat -A -n ATARI -C "$box/st.img" 720 >/dev/null
mcopy -i "$box/st.img" "$host/README.TXT" ::/GEM.PRG
mmd -i "$box/st.img" ::/AUTO
echo "not a disk" >"$box/notes.txt"

cd "$E2E_RUN_DIR"
set +e
env -u TAGMORA_PRINTER "$E2E_BIN" batch --images "$box" --dry-run --catalogue cat.json >"$E2E_WORK/out" 2>"$E2E_WORK/err"
status=$?
set -e
assert_eq 0 "$status" "status of the run ($(cat "$E2E_WORK/err"))"
python3 - cat.json "$box" "$raw" <<'PY' || fail "the catalogue: $(cat cat.json)"
import json, subprocess, sys
rows = json.load(open(sys.argv[1]))
box, raw = sys.argv[2], sys.argv[3]
def names(image, directory="::/"):
    listing = subprocess.run(["mdir", "-b", "-i", image, directory], capture_output=True, text=True, check=True).stdout
    return sorted(line[3:].rstrip("/") + ("\\" if line.endswith("/") else "") for line in listing.split())
disks = ["box.zip:DISK2.IMA", "box.zip:DISK10.IMA", "disk.CQM", "disk.IMD", "disk.TD0", "disk.img.gz",
         "disk.img.xz", "one.zip", "packed.td0", "st.img"]
assert [r["disk"] for r in rows] == [box + "/" + d for d in disks], [r["disk"] for r in rows]
expected = names(raw)
for r in rows:
    assert not r["error"], r
    if r["disk"].endswith(("DISK2.IMA", "st.img")):
        continue
    assert r["names"] == expected, (r["disk"], r["names"], expected)
    assert r["label"] == "COLLECTION", r
assert rows[0]["names"] == ["ONLYHERE.TXT"] and rows[0]["label"] == "OTHER", rows[0]
assert rows[-1]["names"] == names(box + "/st.img") == ["AUTO\\", "GEM.PRG"], rows[-1]
assert rows[-1]["label"] == "ATARI", rows[-1]
PY
grep -qF "box.zip:DISK2.IMA" "$E2E_WORK/out" || fail "the table does not name the archive's image: $(cat "$E2E_WORK/out")"

# As drive A: an ImageDisk file, then the zip of two, whose first image in natural order is DISK2.
for drive in "$box/disk.IMD" "$box/box.zip"; do
  start_app TAGMORA_DRIVE_A="$drive" TAGMORA_PRINTER="$E2E_WORK/out.pcl"
  wait_for_text "F7   Change Directory"
  fill_current_label "FROM IMAGE"
  screen_lacks "Error" || fail "a disk error filling from $drive"
  name=SETUP.EXE
  [[ "$drive" == *.zip ]] && name=ONLYHERE.TXT
  send_keys F2
  wait_for_text "$name"
  send_keys Escape
  wait_for_gone "$name"
  quit_app
done
pass
