# Batch mode on the real binary: disk images made with mtools, the catalogue checked against
# mdir, the dry-run table, an --images folder in natural order, disks that cannot be read named in
# words (a blank diskette's catalogue row keeping its volume), the exit statuses and usage errors,
# and the progress line and summary only on a terminal.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v mformat >/dev/null || fail "mtools is not installed"
set -e

box="$E2E_WORK/box" run="$E2E_RUN_DIR"
mkdir -p "$box"
cd "$run"
out="$E2E_WORK/out" err="$E2E_WORK/err"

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
run_batch --images "$box" --catalogue "$run/cat.json" --dry-run
assert_eq 2 "$status" "status with a damaged image"
assert_eq "tagmora: $box/06-damaged.144: not a FAT disk" "$(cat "$err")" "stderr with a damaged image"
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
assert rows[5]["error"] == "not a FAT disk", rows[5]
assert all(v is None for k, v in rows[5].items() if k not in ("disk", "error")), rows[5]
PY

# A blank formatted diskette is left out (no name matches the mask), but its catalogue row keeps
# its volume label and serial, as mdir shows them, beside the error.
mformat -f 1440 -C -i "$E2E_WORK/blank.img" -v SPARE ::
serial=$(mdir -i "$E2E_WORK/blank.img" ::/ 2>&1 | sed -n 's/.*Volume Serial Number is \([0-9A-F-]*\).*/\1/p')
[[ -n "$serial" ]] || fail "mdir shows no serial for the blank diskette"
run_batch "$E2E_WORK/blank.img" --catalogue "$run/blank.csv" --dry-run
assert_eq 2 "$status" "status of a blank diskette"
assert_eq "tagmora: $E2E_WORK/blank.img: no file matches the mask *.*" "$(cat "$err")" "stderr of a blank diskette"
assert_eq "$E2E_WORK/blank.img,,,,,,,$serial,SPARE,no file matches the mask *.*" \
  "$(sed -n 2p "$run/blank.csv" | tr -d '\r')" "the blank diskette's catalogue row"

# The dry-run table, the sheet change after the last position and --start.
run_batch --sheet 3.5 --start 8 --title "{n}/{name}" "$box/01.img" "$box/02.IMA" "$box/03 my disk.vfd" --dry-run
assert_eq 0 "$status" "status when every disk was labelled"
assert_eq 4 "$(wc -l <"$out")" "dry-run lines"
assert_eq "page  pos names left out  title" "$(sed -n 1p "$out" | cut -c1-31)" "the table's heading"
[[ "$(sed -n 2p "$out")" == "   1    8     2        0  1/01 "* ]] || fail "row 1: $(sed -n 2p "$out")"
[[ "$(sed -n 3p "$out")" == "   1    9    45        5  2/02 "* ]] || fail "row 2: $(sed -n 3p "$out")"
[[ "$(sed -n 4p "$out")" == "   2    1     1        0  3/03 my disk "* ]] || fail "row 3: $(sed -n 4p "$out")"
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

# Usage errors: status 2, the problem and a line pointing at --help, nothing on stdout, nothing
# read or written.
for args in "" "--start 10 --sheet 3.5 $box/01.img" "--sheet 4 x.img" "--catalogue c.txt x.img" \
  "--bogus x.img" "--start 2 --start=3 x.img" "-o a.pcl --output b.pcl x.img" "--dry-run=yes x.img" \
  "--dry-run --title $box/01.img"; do
  # shellcheck disable=SC2086
  run_batch $args
  assert_eq 2 "$status" "status for '$args'"
  assert_eq 2 "$(wc -l <"$err")" "stderr lines for '$args': $(cat "$err")"
  [[ "$(head -n 1 "$err")" == "tagmora batch: "* ]] || fail "the problem of '$args': $(cat "$err")"
  assert_eq "Try 'tagmora batch --help' for more information." "$(tail -n 1 "$err")" "the last line for '$args'"
  [[ ! -s "$out" ]] || fail "stdout for '$args': $(cat "$out")"
  [[ ! -e a.pcl && ! -e b.pcl && ! -e LPT1.PCL.tmp ]] || fail "'$args' wrote a file"
done
run_batch --sheet 4 x.img
assert_eq "tagmora batch: --sheet takes 5.25 or 3.5, not '4'" "$(head -n 1 "$err")" "a bad value named"
run_batch --bogus x.img
assert_eq "tagmora batch: unknown option '--bogus'" "$(head -n 1 "$err")" "an unknown option named"

# Nothing done: status 1 and one line.
for args in "--settings $E2E_WORK/none.dta x.img" "--images $E2E_WORK/nowhere" \
  "-o $E2E_WORK/no/folder/x.pcl $box/01.img" "-o TAGMORA.DTA $box/01.img"; do
  # shellcheck disable=SC2086
  run_batch $args
  assert_eq 1 "$status" "status for '$args'"
  assert_eq 1 "$(wc -l <"$err")" "stderr lines for '$args': $(cat "$err")"
done
run_batch --images "$E2E_WORK/nowhere"
assert_eq "tagmora batch: --images: $E2E_WORK/nowhere: no such folder" "$(cat "$err")" "a missing --images folder"

# A disk that is not there is named by its path, in words: batch mode has no drive A:.
run_batch --dry-run /nonexistent.img "$box/01.img"
assert_eq 2 "$status" "status with a missing disk"
assert_eq "tagmora: /nonexistent.img: no such file" "$(cat "$err")" "a missing disk on stderr"
grep -qF "left out: no such file  /nonexistent.img" "$out" || fail "the table: $(cat "$out")"

# An --images folder in natural order, as ls -v sorts it.
mkdir "$E2E_WORK/natural"
for n in 10 2 1 21 3; do cp "$box/03 my disk.vfd" "$E2E_WORK/natural/disk$n.img"; done
run_batch --dry-run --images "$E2E_WORK/natural"
assert_eq 0 "$status" "status of the natural box"
assert_eq "disk1.img disk2.img disk3.img disk10.img disk21.img" \
  "$(tail -n +2 "$out" | sed 's|.*/||' | tr '\n' ' ' | sed 's/ $//')" "the natural order"
assert_eq "$(cd "$E2E_WORK/natural" && ls -v | tr '\n' ' ' | sed 's/ $//')" \
  "$(tail -n +2 "$out" | sed 's|.*/||' | tr '\n' ' ' | sed 's/ $//')" "the order of ls -v"
mkdir "$E2E_WORK/empty"
run_batch --images "$E2E_WORK/empty"
assert_eq 1 "$status" "status for a folder without images"

run_batch --help
assert_eq 0 "$status" "--help status"
awk 'length($0) > 79 { exit 1 }' "$out" || fail "--help is wider than 80 columns"
grep -q -- "--catalogue" "$out" || fail "--help does not tell the catalogue"
grep -q -- "-o, --output DEST" "$out" || fail "--help does not tell --output"
cp "$out" "$E2E_WORK/help"
run_batch -h --bogus
assert_eq 0 "$status" "-h status"
cmp -s "$out" "$E2E_WORK/help" || fail "-h is not the help"
for flag in -V --version; do
  run_batch "$flag"
  assert_eq 0 "$status" "$flag status"
  assert_eq "Tagmora 3.5" "$(cat "$out")" "batch $flag"
done

# A run that fails nowhere says nothing on a pipe.
printing "$box/01.img" -o "$run/quiet.pcl"
assert_eq 0 "$status" "status of a quiet run"
[[ ! -s "$err" ]] || fail "stderr of a run on a pipe: $(cat "$err")"

# The progress line: on a terminal (script gives the run one), never on a pipe.
run_batch --dry-run "$box/01.img" "$box/02.IMA"
grep -q "disk 1 of 2" "$err" && fail "progress on a pipe"
script -qec "env -u TAGMORA_PRINTER '$E2E_BIN' batch --dry-run '$box/01.img' '$box/02.IMA' >/dev/null" \
  "$E2E_WORK/typescript" >/dev/null </dev/null
grep -q "disk 2 of 2, sheet 1" "$E2E_WORK/typescript" || fail "no progress on a terminal: $(cat -v "$E2E_WORK/typescript")"
# ... and at its end the summary takes the progress line's place.
script -qec "env -u TAGMORA_PRINTER '$E2E_BIN' batch --images '$box' -o '$run/summary.pdf' --catalogue '$run/s.csv'" \
  "$E2E_WORK/typescript" >/dev/null </dev/null || true  # 2: the damaged image was left out
summary="tagmora: 5 disks labelled on 1 sheet, 1 left out: printed to $run/summary.pdf, catalogue in $run/s.csv"
grep -qF "$summary" "$E2E_WORK/typescript" || fail "no summary on a terminal: $(cat -v "$E2E_WORK/typescript")"
after=$(sed -n "/$(printf '%s' "$summary" | sed 's|[/.]|\\&|g')/,\$p" "$E2E_WORK/typescript" | tail -n +2)
[[ "$after" != *disk* && "$after" != *$'\x1b'* ]] ||
  fail "the program wrote after its summary: $(cat -v "$E2E_WORK/typescript")"
pass
