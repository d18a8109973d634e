# Archives of images, made by the real tools, on the real binary: a solid 7z (7-Zip's default) of
# six images, a zip (Info-ZIP) of two, tar files compressed by xz and zstd, the hostile round's
# bgzip and concatenated gzip files and its zip of UTF-8 names, and an encrypted zip. batch
# labels every image of each in natural order of names, says what cannot be read, and takes the
# catalogue's ARCHIVE:NAME back as that one image; as TAGMORA_DRIVE_A, ARCHIVE:NAME is that
# image. A libarchive that cannot be loaded is named, in batch mode and before the screen starts.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1
fixtures="$(cd "$(dirname "$0")/../fixtures/round3" && pwd)"
support="$(cd "$(dirname "$0")/../support" && pwd)"
for tool in mformat 7zz zip tar xz zstd; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
set -e

# disk LABEL: a 360 KB diskette labelled LABEL holding LABEL.TXT, in $E2E_WORK/images.
images="$E2E_WORK/images"
mkdir -p "$images"
disk() {
  mformat -f 360 -C -i "$images/$1.IMA" -v "$1" ::
  echo "$1" >"$E2E_WORK/$1.TXT"
  mcopy -i "$images/$1.IMA" "$E2E_WORK/$1.TXT" ::/
}
for n in 1 2 3 4 5 6 10; do disk "DISK$n"; done
echo "not a disk" >"$images/README.TXT"

box="$E2E_WORK/box"
mkdir -p "$box"
(cd "$images" && 7zz a -bd -bso0 "$box/solid.7z" DISK1.IMA DISK2.IMA DISK3.IMA DISK4.IMA DISK5.IMA DISK6.IMA README.TXT)
(cd "$images" && zip -q "$box/two.zip" DISK10.IMA README.TXT DISK2.IMA)
(cd "$images" && tar -cJf "$box/pair.tar.xz" DISK4.IMA DISK3.IMA && tar --zstd -cf "$box/pair.tar.zst" DISK6.IMA DISK5.IMA)
(cd "$images" && zip -q -P secret "$box/secret.zip" DISK1.IMA)
cp "$fixtures/bg.img.gz" "$fixtures/mm.img.gz" "$fixtures/umlaut.zip" "$box/"
set +e

cd "$E2E_RUN_DIR"
run_batch --images "$box" --dry-run --catalogue "$E2E_WORK/cat.csv"
assert_eq 2 "$status" "status with an encrypted image ($(cat "$E2E_WORK/err"))"
grep -qxF "tagmora: $box/secret.zip: encrypted" "$E2E_WORK/err" || fail "the encrypted image: $(cat "$E2E_WORK/err")"
assert_eq 1 "$(wc -l <"$E2E_WORK/err")" "error lines ($(cat "$E2E_WORK/err"))"
# The disks in the table's order: the folder's files in natural order, each archive's images in
# natural order of their names.
awk 'NR > 1 { print $NF }' "$E2E_WORK/out" >"$E2E_WORK/disks"
cat >"$E2E_WORK/expected" <<EOF
$box/bg.img.gz
$box/mm.img.gz
$box/pair.tar.xz:DISK3.IMA
$box/pair.tar.xz:DISK4.IMA
$box/pair.tar.zst:DISK5.IMA
$box/pair.tar.zst:DISK6.IMA
$box/secret.zip
$box/solid.7z:DISK1.IMA
$box/solid.7z:DISK2.IMA
$box/solid.7z:DISK3.IMA
$box/solid.7z:DISK4.IMA
$box/solid.7z:DISK5.IMA
$box/solid.7z:DISK6.IMA
$box/two.zip:DISK2.IMA
$box/two.zip:DISK10.IMA
$box/umlaut.zip:Übung1.img
$box/umlaut.zip:Übung2.img
EOF
diff "$E2E_WORK/expected" "$E2E_WORK/disks" >&2 || fail "the disks of the run"
# Each image of the solid 7z is its own disk, with its own label as its title.
for n in 1 2 3 4 5 6; do
  grep -qE "^ +[0-9]+ +[0-9]+ +1 +0  DISK$n +$box/solid.7z:DISK$n.IMA\$" "$E2E_WORK/out" ||
    fail "DISK$n of the solid 7z: $(cat "$E2E_WORK/out")"
done
grep -qF "$box/umlaut.zip:Übung2.img" "$E2E_WORK/cat.csv" || fail "the UTF-8 name in the catalogue: $(cat "$E2E_WORK/cat.csv")"

# The catalogue's disk column given back: that image alone.
again=$(grep -o "^$box/two.zip:DISK10.IMA" "$E2E_WORK/cat.csv")
run_batch --dry-run "$again"
assert_eq 0 "$status" "status of the image named back ($(cat "$E2E_WORK/err"))"
grep -qE "^ +1 +1 +1 +0  DISK10 +$box/two.zip:DISK10.IMA\$" "$E2E_WORK/out" || fail "the image named back: $(cat "$E2E_WORK/out")"
run_batch --dry-run "$box/two.zip:DISK7.IMA"
grep -qxF "tagmora: $box/two.zip:DISK7.IMA: no image DISK7.IMA in the archive" "$E2E_WORK/err" ||
  fail "an image the archive does not hold: $(cat "$E2E_WORK/err")"

# A compressed file holds one image without a name of its own: a name after it is refused in
# words, not taken for that image; nor is a file of an archive that is no disk image.
run_batch --dry-run "$box/bg.img.gz:DISK1.IMA" "$box/two.zip:README.TXT"
assert_eq 2 "$status" "status of names that are no images ($(cat "$E2E_WORK/err"))"
cat >"$E2E_WORK/expected" <<EOF
tagmora: $box/bg.img.gz:DISK1.IMA: no image DISK1.IMA: a compressed file holds one image, named by the file
tagmora: $box/two.zip:README.TXT: not a disk image
EOF
diff "$E2E_WORK/expected" "$E2E_WORK/err" >&2 || fail "what names that are no images say"

# Ctrl+C while a tar.gz is unpacked (its first file: 1,000 MB of zeros) ends the run there, with
# 130, naming the disk it was reading, not once the archive was read.
python3 "$support/zeros_tar.py" "$E2E_WORK/zeros.tgz" ZEROS.BIN:1000 "DISK1.IMA=$images/DISK1.IMA"
env -u TAGMORA_PRINTER "$E2E_BIN" batch --dry-run "$E2E_WORK/zeros.tgz" >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null &
run=$!
wait_until "the run reading the archive" -- bash -c "ls -l /proc/$run/fd 2>/dev/null | grep -q zeros.tgz"
kill -INT "$run"
status=0
wait "$run" || status=$?
assert_eq 130 "$status" "status of a walk ended by Ctrl+C ($(cat "$E2E_WORK/err"))"
grep -qxF "tagmora: ended by signal 2 while reading disk 1 of 1: the sheet being filled was not printed" \
  "$E2E_WORK/err" || fail "what a walk ended by Ctrl+C says: $(cat "$E2E_WORK/err")"

# A libarchive that cannot be loaded is named: a file of that name first in the library path.
mkdir -p "$E2E_WORK/lib"
: >"$E2E_WORK/lib/libarchive.so.13"
status=0
LD_LIBRARY_PATH="$E2E_WORK/lib" env -u TAGMORA_PRINTER "$E2E_BIN" batch --dry-run "$box/two.zip" \
  >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null || status=$?
assert_eq 2 "$status" "status without libarchive"
grep -qF "tagmora: $box/two.zip: libarchive (libarchive.so.13) cannot be loaded (" "$E2E_WORK/err" ||
  fail "libarchive not named: $(cat "$E2E_WORK/err")"

# As drive A:, the image ARCHIVE:NAME names; its file is the one that image holds.
start_app TAGMORA_DRIVE_A="$box/solid.7z:DISK5.IMA" TAGMORA_PRINTER="$E2E_WORK/out.pcl"
wait_for_text "F7   Change Directory"
fill_current_label "FROM ARCHIVE"
screen_lacks "Error" || fail "a disk error filling from the 7z's DISK5.IMA"
send_keys F2
wait_for_text "DISK5.TXT"
send_keys Escape
wait_for_gone "DISK5.TXT"
quit_app
# Ctrl+C while drive A:'s archive is walked ends the program there with 130: a tar.gz of 300 images
# of 32 MB of zeros in reverse order of names, each of which may be the first until the last.
big=()
for n in $(seq 300 -1 1); do big+=("DISK$n.IMA:32"); done
python3 "$support/zeros_tar.py" "$E2E_WORK/big.tgz" "${big[@]}"
start_app TAGMORA_DRIVE_A="$E2E_WORK/big.tgz"
wait_for_text "F7   Change Directory"
send_keys F2
shell=$(tmx display-message -p -t "$E2E_TARGET" '#{pane_pid}')
wait_until "the program reading the archive" -- bash -c \
  "for p in \$(pgrep -P $shell); do ls -l /proc/\$p/fd 2>/dev/null; done | grep -q big.tgz"
send_keys C-c
assert_eq 130 "$(wait_exit)" "status after Ctrl+C while the archive is walked"
tmx kill-server

# As drive A:, an ARCHIVE:NAME that names no image is said before the screen, in batch mode's words.
start_app TAGMORA_DRIVE_A="$box/two.zip:DISK7.IMA" TAGMORA_DRIVE_B="$box/bg.img.gz:DISK1.IMA"
wait_for_text "F7   Change Directory"
quit_app
cat >"$E2E_WORK/expected" <<EOF
tagmora: TAGMORA_DRIVE_A: $box/two.zip:DISK7.IMA: no image DISK7.IMA in the archive (drive A: is not ready until it can be read)
tagmora: TAGMORA_DRIVE_B: $box/bg.img.gz:DISK1.IMA: no image DISK1.IMA: a compressed file holds one image, named by the file (drive B: is not ready until it can be read)
EOF
diff "$E2E_WORK/expected" "$E2E_STDERR_FILE" >&2 || fail "the start's words for images that are not there"
# And a zip's file that is no disk image.
start_app TAGMORA_DRIVE_A="$box/two.zip:README.TXT"
wait_for_text "F7   Change Directory"
quit_app
assert_eq "tagmora: TAGMORA_DRIVE_A: $box/two.zip:README.TXT: not a disk image (drive A: cannot read it)" \
  "$(cat "$E2E_STDERR_FILE")" "the start's words for a file that is no disk image"
# And without libarchive, the start says so before the screen.
start_app TAGMORA_DRIVE_A="$box/two.zip" LD_LIBRARY_PATH="$E2E_WORK/lib"
wait_for_text "F7   Change Directory"
quit_app
grep -qF "tagmora: TAGMORA_DRIVE_A: $box/two.zip: libarchive (libarchive.so.13) cannot be loaded (" \
  "$E2E_STDERR_FILE" || fail "the start does not name libarchive: $(cat "$E2E_STDERR_FILE")"
pass
