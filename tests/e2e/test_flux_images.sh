# Flux and bitcell images on the real binary, from the fixtures an independent flux tool wrote
# from known FAT images (tests/fixtures/flux/): SuperCard Pro files of the 1.44 MB, 720 KB,
# 1.2 MB and 360 KB disks (the last read in a 1.2 MB drive), HFE v1 and v3 files, and a KryoFlux
# stream set named by one of its files; the SCP file in an xz stream and the set in a zip, as
# the tool packed them. batch lists each as mtools lists its raw image (names, label, serial),
# and --images takes a folder of them with a stream set as one disk; a worn read
# made by flux_noise.py lists whole, and so does a capture not cued to the index (scp_turned.py),
# in batch and as drive A:; a disk recorded in FM is not a PC disk. As drive A:, an
# SCP file fills a label, F2 shows its names and F7 reaches its subdirectory; the FM disk is media
# DOS does not know.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1
fixtures="$(cd "$(dirname "$0")/../fixtures/flux" && pwd)"
support="$(cd "$(dirname "$0")/../support" && pwd)"
for tool in mdir xz python3; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
set -e

box="$E2E_WORK/box"
mkdir -p "$box"
for name in hd144.scp hd144.hfe hd144-v3.hfe dd720.scp dd720.hfe dd360-360rpm.scp dd360.hfe hd12.scp; do
  xz -dc "$fixtures/$name.xz" >"$box/$name"
done
for name in hd144 dd720 dd360 hd12; do xz -dc "$fixtures/$name.img.xz" >"$E2E_WORK/$name.img"; done
# The stream set's files lie in the folder itself: one disk, named by its first file.
python3 -m zipfile -e "$fixtures/hd144-kf.zip" "$E2E_WORK"
mv "$E2E_WORK"/hd144-kf/*.raw "$box/"
# Packed as the independent tool packed them: the SCP file in an xz stream (90 MB unpacked, read
# as it comes), the stream set in a zip.
cp "$fixtures/hd144.scp.xz" "$fixtures/hd144-kf.zip" "$box/"
# A disk recorded in FM (single density), two tracks of it.
python3 - "$box/single-density.scp" <<'PY'
import struct, sys
def fm(data, clock=0xFF):
    cells = []
    for bit in range(7, -1, -1):
        cells += [(clock >> bit) & 1, (data >> bit) & 1]
    return cells
cells = []
for _ in range(40): cells += fm(0xFF)
for n in range(1, 9):
    for _ in range(6): cells += fm(0x00)
    cells += fm(0xFE, 0xC7)
    for b in (0, 0, n, 1, 0, 0): cells += fm(b)
    for _ in range(17): cells += fm(0xFF)
    for _ in range(6): cells += fm(0x00)
    cells += fm(0xFB, 0xC7)
    for _ in range(256): cells += fm(0xE5)
    for _ in range(30): cells += fm(0xFF)
flux, run = [], 0
for c in cells:
    run += 1
    if c:
        flux.append(run * 160)  # 4 us cells in 25 ns ticks
        run = 0
data = b"".join(struct.pack(">H", v) for v in flux)
table = [0] * 168
body = b""
for t in (0, 1):
    table[t] = 0x2b0 + len(body)
    body += b"TRK" + bytes([t]) + struct.pack("<3I", sum(flux), len(flux), 16) + data
head = b"SCP" + bytes([0x19, 0x80, 1, 0, 1, 1, 0, 0, 0])
rest = struct.pack("<168I", *table) + body
open(sys.argv[1], "wb").write(head + struct.pack("<I", sum(rest) & 0xFFFFFFFF) + rest)
PY

cd "$E2E_RUN_DIR"
run_batch --images "$box" --dry-run --catalogue cat.json
assert_eq 2 "$status" "status of the run, one disk left out ($(cat "$E2E_WORK/err"))"
grep -qF "single-density.scp: not a PC disk" "$E2E_WORK/err" || fail "the FM disk: $(cat "$E2E_WORK/err")"
python3 - cat.json "$box" "$E2E_WORK" <<'PY' || fail "the catalogue: $(cat cat.json)"
import json, subprocess, sys
rows = json.load(open(sys.argv[1]))
box, work = sys.argv[2], sys.argv[3]
def names(image, directory="::/"):
    listing = subprocess.run(["mdir", "-b", "-i", image, directory], capture_output=True, text=True, check=True).stdout
    return sorted(line[3:].rstrip("/") + ("\\" if line.endswith("/") else "") for line in listing.split())
def volume(image):
    text = subprocess.run(["mdir", "-i", image, "::/"], capture_output=True, text=True, check=True).stdout
    label = text.split("Volume in drive : is ")[1].split("\n")[0].strip()
    serial = text.split("Volume Serial Number is ")[1].split("\n")[0].strip()
    return label, serial
raw = {"hd144": "hd144", "dd720": "dd720", "dd360": "dd360", "hd12": "hd12", "track": "hd144"}
disks = ["dd360-360rpm.scp", "dd360.hfe", "dd720.hfe", "dd720.scp", "hd12.scp", "hd144-kf.zip", "hd144-v3.hfe",
         "hd144.hfe", "hd144.scp", "hd144.scp.xz", "single-density.scp", "track00.0.raw"]
assert [r["disk"] for r in rows] == [box + "/" + d for d in disks], [r["disk"] for r in rows]
for r in rows:
    name = r["disk"].rsplit("/", 1)[1]
    if name == "single-density.scp":
        assert r["error"].startswith("not a PC disk"), r
        continue
    image = work + "/" + next(v for k, v in raw.items() if name.startswith(k)) + ".img"
    assert not r["error"], r
    assert r["names"] == names(image), (name, r["names"], names(image))
    assert (r["label"], r["serial"]) == volume(image), (name, r["label"], r["serial"], volume(image))
PY

# A worn read of the disk's first cylinders (every interval jittered, a wobbling spindle, the root
# scratched on one turn) lists as the disk does.
python3 "$support/scp_first_tracks.py" "$box/hd144.scp" "$E2E_WORK/first.scp" 4
python3 "$support/flux_noise.py" "$E2E_WORK/first.scp" "$E2E_WORK/worn.scp" --seed 4 --jitter 0.025 --wobble 0.02 \
  --scratch 0:1:0:0.1:0.5
run_batch --dry-run --catalogue worn.csv "$E2E_WORK/worn.scp"
assert_eq 0 "$status" "status of the worn disk's run ($(cat "$E2E_WORK/err"))"
grep -qF "FLUXHD" "$E2E_WORK/out" || fail "the worn disk's label: $(cat "$E2E_WORK/out")"
grep -qF "FILE30.TXT" worn.csv || fail "the worn disk's names: $(cat worn.csv)"

# The same cylinders as a capture that did not wait for the index reads them: every revolution
# begins just past the index, in the middle of the boot sector, which is read across the seam of
# two revolutions. It lists in batch, also in an xz stream, and as drive A: as the disk does.
python3 "$support/scp_turned.py" "$E2E_WORK/first.scp" "$E2E_WORK/turned.scp" 0.05
xz -0 -k "$E2E_WORK/turned.scp"
for turned in turned.scp turned.scp.xz; do
  run_batch --dry-run --catalogue turned.csv "$E2E_WORK/$turned"
  assert_eq 0 "$status" "status of $turned, not cued to the index ($(cat "$E2E_WORK/err"))"
  grep -qF "FILE30.TXT" turned.csv || fail "the names of $turned, not cued to the index: $(cat turned.csv)"
done
start_app TAGMORA_DRIVE_A="$E2E_WORK/turned.scp" TAGMORA_PRINTER="$E2E_WORK/out.pcl"
wait_for_text "F7   Change Directory"
send_keys F2
wait_for_text "FILE29.TXT"
screen_lacks "Error" || fail "a disk error listing the capture not cued to the index"
send_keys Escape
wait_for_gone "FILE29.TXT"
quit_app

# As drive A:: a label, F2, and F7 to GAMES.
start_app TAGMORA_DRIVE_A="$box/hd144.scp" TAGMORA_PRINTER="$E2E_WORK/out.pcl"
wait_for_text "F7   Change Directory"
fill_current_label "FROM FLUX"
screen_lacks "Error" || fail "a disk error filling from the flux image"
send_keys F2
wait_for_text "FILE29.TXT"
send_keys Escape
wait_for_gone "FILE29.TXT"
send_keys F7
wait_for_text "Enter directory path"
type_text "GAMES"
send_keys Enter
wait_for_gone "Enter directory path"
send_keys F2
wait_for_text "TETRIS.EXE"
send_keys Escape
wait_for_gone "TETRIS.EXE"
quit_app

# The stream set in its zip as drive A:.
start_app TAGMORA_DRIVE_A="$box/hd144-kf.zip" TAGMORA_PRINTER="$E2E_WORK/out.pcl"
wait_for_text "F7   Change Directory"
send_keys F2
wait_for_text "FILE29.TXT"
send_keys Escape
wait_for_gone "FILE29.TXT"
quit_app

# The FM disk as drive A:: media DOS does not know.
start_app TAGMORA_DRIVE_A="$box/single-density.scp" TAGMORA_PRINTER="$E2E_WORK/out.pcl"
wait_for_text "F7   Change Directory"
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "FM"
send_keys Enter
wait_for_text "General Error Reading Disk in Drive A:\\!"
send_keys Escape
wait_for_gone "General Error Reading Disk"
quit_app
pass
