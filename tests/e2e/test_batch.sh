# Batch mode on the real binary: disk images made with mtools, the catalogue checked against
# mdir, the dry-run table, the exit statuses, and the progress line only on a terminal.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v mformat >/dev/null || fail "mtools is not installed"
set -e

box="$E2E_WORK/box" run="$E2E_RUN_DIR"
mkdir -p "$box"
cd "$run"
out="$E2E_WORK/out" err="$E2E_WORK/err"
batch() {
  set +e
  env -u TAGMORA_PRINTER "$E2E_BIN" batch "$@" >"$out" 2>"$err" </dev/null
  status=$?
  set -e
}

# Several formats, with and without volume labels, names that the title rules cut.
echo "some text" >"$E2E_WORK/t.txt"
long="a-very-long-image-name-that-no-label-can-hold-whole"
mformat -f 1440 -C -i "$box/01.img" -v GAMES ::
mmd -i "$box/01.img" ::DOS
mcopy -i "$box/01.img" "$E2E_WORK/t.txt" ::README.TXT
mcopy -i "$box/01.img" "$E2E_WORK/t.txt" ::DOS/EDIT.COM
mformat -f 720 -C -i "$box/02.IMA" -v WORK ::
for n in $(seq 1 50); do mcopy -i "$box/02.IMA" "$E2E_WORK/t.txt" "::F$n.TXT"; done
mformat -f 360 -C -i "$box/03 my disk.vfd" ::
mcopy -i "$box/03 my disk.vfd" "$E2E_WORK/t.txt" ::ONE.DOC
mformat -f 1200 -C -i "$box/04-$long.dsk" ::
mcopy -i "$box/04-$long.dsk" "$E2E_WORK/t.txt" ::TWO.DOC
mformat -f 2880 -C -i "$box/05-Grüße.Flp" ::
mcopy -i "$box/05-Grüße.Flp" "$E2E_WORK/t.txt" ::THREE.DOC
head -c 2048 /dev/zero >"$box/06-damaged.144"
echo "not a disk" >"$box/notes.txt"

# The catalogue, one row per disk, against mdir's view of each image.
batch --images "$box" --catalogue "$run/cat.json" --dry-run
assert_eq 2 "$status" "status with a damaged image"
grep -qF "tagmora: $box/06-damaged.144: " "$err" || fail "the damaged image is not named on stderr: $(cat "$err")"
python3 - "$run/cat.json" "$box" "$long" <<'PY' || fail "catalogue"
import json, subprocess, sys
rows = json.load(open(sys.argv[1]))
box, long = sys.argv[2], sys.argv[3]
expected = ["01.img", "02.IMA", "03 my disk.vfd", "04-%s.dsk" % long, "05-Grüße.Flp", "06-damaged.144"]
assert [r["disk"] for r in rows] == [box + "/" + e for e in expected], [r["disk"] for r in rows]
titles = ["GAMES", "WORK", "03 my disk", ("04-" + long)[:36], "05-Gre"]
assert [r["title"] for r in rows[:5]] == titles, [r["title"] for r in rows]
assert [(r["page"], r["position"]) for r in rows] == [(1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (None, None)]
for r in rows[:5]:
    image = r["disk"]
    listing = subprocess.run(["mdir", "-b", "-i", image, "::/"], capture_output=True, text=True, check=True).stdout
    names = sorted(line[3:].rstrip("/") + ("\\" if line.endswith("/") else "") for line in listing.split())
    kept = r["names"]
    assert len(kept) + r["left_out"] == len(names), (image, len(kept), r["left_out"], len(names))
    assert kept == sorted(kept, key=lambda n: n.encode()), kept
    assert set(kept) <= set(names), (kept, names)
    info = subprocess.run(["mdir", "-i", image, "::/"], capture_output=True, text=True, check=True).stdout
    serial = info.split("Volume Serial Number is ")[1].split()[0]
    assert r["serial"] == serial, (r["serial"], serial)
    label = info.split("\n")[0].split(" is ")[1].strip() if " is " in info.split("\n")[0] else None
    assert r["label"] == label, (r["label"], label)
assert len(rows[1]["names"]) == 45 and rows[1]["left_out"] == 5, rows[1]
assert rows[0]["names"] == ["DOS\\", "README.TXT"], rows[0]["names"]
assert rows[5]["error"] and rows[5]["names"] == [] and rows[5]["serial"] is None
PY

# The dry-run table, the sheet change after the last position and --start.
batch --sheet 3.5 --start 8 --title "{n}/{name}" "$box/01.img" "$box/02.IMA" "$box/03 my disk.vfd" --dry-run
assert_eq 0 "$status" "status when every disk was labelled"
assert_eq 4 "$(wc -l <"$out")" "dry-run lines"
[[ "$(sed -n 2p "$out")" == "   1    8     2  1/01 "* ]] || fail "row 1: $(sed -n 2p "$out")"
[[ "$(sed -n 3p "$out")" == "   1    9    45  2/02 "* ]] || fail "row 2: $(sed -n 3p "$out")"
[[ "$(sed -n 4p "$out")" == "   2    1     1  3/03 my disk "* ]] || fail "row 3: $(sed -n 4p "$out")"
[[ ! -s "$err" ]] || fail "stderr not empty: $(cat "$err")"

# Printing: -o wins over TAGMORA_PRINTER, which wins over LPT1.PCL; two sheets are two pages.
printing() {
  set +e
  "$E2E_BIN" batch "$@" >"$out" 2>"$err" </dev/null
  status=$?
  set -e
}
disks=("$box/01.img" "$box/02.IMA" "$box/03 my disk.vfd")
TAGMORA_PRINTER="$run/variable.pcl" printing --start 12 "${disks[@]}" -o "$run/option.pcl"
assert_eq 0 "$status" "status of a printed run"
[[ -f "$run/option.pcl" && ! -e "$run/variable.pcl" && ! -e "$run/LPT1.PCL" ]] || fail "-o was not the destination"
assert_eq 2 "$(tr -cd '\f' <"$run/option.pcl" | wc -c)" "pages (form feeds) for positions 12, 1, 2"
grep -qa "EDIT.COM" "$run/option.pcl" && fail "a subdirectory's names were printed"
grep -qa "README.TXT" "$run/option.pcl" || fail "the first label's names are not in the print"
TAGMORA_PRINTER="$run/variable.pcl" printing "${disks[0]}"
[[ -s "$run/variable.pcl" ]] || fail "TAGMORA_PRINTER was not the destination"
env -u TAGMORA_PRINTER "$E2E_BIN" batch "${disks[0]}" >/dev/null 2>&1 || fail "a run to LPT1.PCL failed"
cmp -s "$run/LPT1.PCL" "$run/variable.pcl" || fail "the same disk printed differently to LPT1.PCL"
printing --images "$box" -o "$run/box.pcl"
assert_eq 2 "$status" "status of a printed run with a damaged image"
assert_eq 1 "$(tr -cd '\f' <"$run/box.pcl" | wc -c)" "pages of the box"

# One PDF for the whole run, a page per sheet, the labels drawn where the sheet has them.
command -v pdfinfo >/dev/null || fail "poppler-utils is not installed"
printing --start 11 "${disks[@]}" "$box/01.img" -o "$run/box.pdf"
assert_eq 0 "$status" "status of a run to a PDF"
assert_eq "Pages: 2" "$(pdfinfo "$run/box.pdf" | grep '^Pages:' | tr -s ' ')" "PDF pages"
[[ "$(pdftotext -layout -f 1 -l 1 "$run/box.pdf" - | grep -m1 GAMES | tr -s ' ')" == *"GAMES WORK"* ]] ||
  fail "page 1 does not hold positions 11 and 12: $(pdftotext -layout -f 1 -l 1 "$run/box.pdf" -)"
[[ "$(pdftotext -layout -f 2 -l 2 "$run/box.pdf" - | grep -m1 GAMES | tr -s ' ')" == *"03 my disk GAMES"* ]] ||
  fail "page 2 does not hold positions 1 and 2: $(pdftotext -layout -f 2 -l 2 "$run/box.pdf" -)"

# Refused command lines: status 1, nothing written.
for args in "" "--start 10 --sheet 3.5 x.img" "--sheet 4 x.img" "--catalogue c.txt x.img" "--bogus x.img" \
  "--settings $E2E_WORK/none.dta x.img" "--images $E2E_WORK/nowhere" "-o $E2E_WORK/no/folder/x.pcl $box/01.img" \
  "-o TAGMORA.DTA $box/01.img"; do
  # shellcheck disable=SC2086
  batch $args
  assert_eq 1 "$status" "status for '$args'"
  [[ -s "$err" ]] || fail "no reason on stderr for '$args'"
done
mkdir "$E2E_WORK/empty"
batch --images "$E2E_WORK/empty"
assert_eq 1 "$status" "status for a folder without images"

batch --help
assert_eq 0 "$status" "--help status"
awk 'length($0) > 79 { exit 1 }' "$out" || fail "--help is wider than 80 columns"
grep -q -- "--catalogue" "$out" || fail "--help does not tell the catalogue"

# The progress line: on a terminal (script gives the run one), never on a pipe.
batch --dry-run "$box/01.img" "$box/02.IMA"
grep -q "disk 1 of 2" "$err" && fail "progress on a pipe"
script -qec "env -u TAGMORA_PRINTER '$E2E_BIN' batch --dry-run '$box/01.img' '$box/02.IMA' >/dev/null" \
  "$E2E_WORK/typescript" >/dev/null </dev/null
grep -q "disk 2 of 2, sheet 1" "$E2E_WORK/typescript" || fail "no progress on a terminal: $(cat -v "$E2E_WORK/typescript")"
pass
