# Batch mode never writes an output over an input: `-o *.img`, an input named as -o, the
# catalogue on a disk or on the destination are refused with status 1 and one line naming both,
# every disk unchanged byte for byte. A catalogue in a folder that cannot be written is refused
# in the words -o uses, and an option's value is no long option.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v mformat >/dev/null || fail "mtools is not installed"
set -e

box="$E2E_WORK/box"
mkdir -p "$box"
echo "some text" >"$E2E_WORK/t.txt"
for n in 1 2 3; do
  mformat -f 1440 -C -i "$box/disk$n.img" -v "DISK$n" ::
  mcopy -i "$box/disk$n.img" "$E2E_WORK/t.txt" "::FILE$n.TXT"
done
ln -s "$box/disk2.img" "$box/disk.csv"
cd "$box"
sums=$(md5sum disk1.img disk2.img disk3.img)
out="$E2E_WORK/out" err="$E2E_WORK/err"

# refused WORDS ARG...: status 1, one line on stderr holding WORDS, the disks as they were and
# no file made beside them. With WANT=2, a usage error: status 2 and a second line, the help's.
refused() {
  local words=$1 want=${WANT:-1}
  shift
  run_batch "$@"
  assert_eq "$want" "$status" "status of batch $*"
  assert_eq "$want" "$(wc -l <"$err")" "lines on stderr for batch $*"
  [[ ! -s "$out" ]] || fail "batch $* wrote to stdout: $(cat "$out")"
  grep -qF -- "$words" "$err" || fail "batch $* does not say \"$words\": $(cat "$err")"
  assert_eq "$sums" "$(md5sum disk1.img disk2.img disk3.img)" "the disks after batch $*"
  assert_eq "disk.csv disk1.img disk2.img disk3.img" "$(echo *)" "the files after batch $*"
}

[[ "$(echo -o *.img)" == "-o disk1.img disk2.img disk3.img" ]] || fail "the glob"
refused "tagmora batch: -o: $box/disk1.img is a disk image" -o *.img
refused "tagmora batch: -o: $box/disk3.img is the input disk disk3.img" disk1.img disk2.img disk3.img -o disk3.img
refused "tagmora batch: -o: $box/disk1.img is the input disk ./disk1.img" ./disk1.img -o ../box/disk1.img
refused "tagmora batch: -o: $box/disk2.img is the input disk $box/disk2.img" --images "$box" -o disk2.img
refused "tagmora batch: --catalogue: $box/disk.csv is the input disk disk2.img" disk1.img disk2.img --catalogue disk.csv
refused "tagmora batch: -o: $box/x.csv is the catalogue ./x.csv" disk1.img -o x.csv --catalogue ./x.csv
WANT=2 refused "tagmora batch: option --title needs a value" --title --help disk1.img
WANT=2 refused "tagmora batch: option --fit given twice" --fit disk1.img --fit
# A dry run refuses them too, in the same words.
refused "tagmora batch: -o: $box/disk1.img is a disk image" --dry-run -o disk1.img disk2.img
refused "tagmora batch: -o: $box/disk3.img is the input disk disk3.img" --dry-run disk3.img -o disk3.img

# A file the program would read as a disk is never an output: an archive of images (by its
# name, or by its content under another name), a tar of images and a tar of text (with its
# ustar magic or without, as old tars are) under a print file's name, a compressed image (gzip, zstd), a raw image named .bin, a zip of text (which may
# hold images, by its content), a text file named as an image (by its name).
# Each is refused for the print, a PDF and the catalogue (through a link of that name), in words
# that say which it is, and left as it was.
kept="$E2E_WORK/kept"
mkdir -p "$kept"
(
  cd "$kept"
  echo "some notes" >notes.txt
  python3 -m zipfile -c keep.zip "$box/disk1.img"
  python3 -m zipfile -c notes.zip notes.txt
  gzip -c "$box/disk2.img" >keep.img.gz
  cp keep.zip keep.pcl
  cp "$box/disk3.img" keep.bin
  cp notes.txt notes.img
  tar -cf keep.tar -C "$box" disk1.img disk2.img
  tar -cf tarred.pcl notes.txt
  tar --format=v7 -cf v7.pcl notes.txt
  zstd -q -c "$box/disk3.img" >keep.img.zst
  declare -A why=([keep.zip]="is an archive that may hold disk images"
    [notes.zip]="is an archive that may hold disk images"
    [keep.img.gz]="is an archive that may hold disk images"
    [keep.pcl]="is an archive that may hold disk images"
    [keep.tar]="is an archive that may hold disk images"
    [tarred.pcl]="is an archive that may hold disk images"
    [v7.pcl]="is an archive that may hold disk images"
    [keep.img.zst]="is an archive that may hold disk images"
    [keep.bin]="is a disk image"
    [notes.img]="is named as a disk image")
  for file in "${!why[@]}"; do
    ln -s "$file" "$file.pdf"
    ln -s "$file" "$file.csv"
  done
  before=$(md5sum ./*)
  for file in "${!why[@]}"; do
    for output in "-o $file" "-o $file.pdf" "--catalogue $file.csv"; do
      read -r as name <<<"$output"
      for dry in "" --dry-run; do
        run_batch $dry "$box/disk3.img" "$as" "$name"
        assert_eq 1 "$status" "status of $as $name $dry"
        assert_eq "tagmora batch: $as: $kept/$name ${why[$file]} (nothing is written over one)" \
          "$(cat "$err")" "the refusal of $as $name $dry"
        assert_eq "$before" "$(md5sum ./*)" "the files after $as $name $dry"
      done
    done
  done
)

# A PNG proof's later pages are checked as its first: thirteen disks on the 3.5-inch sheet make
# p.png and p-2.png, and a p-2.png that leads to the settings file or to the last disk, or is a
# folder, refuses the run (and the dry run) before anything is written.
pages="$E2E_WORK/pages"
mkdir -p "$pages"
(
  cd "$pages"
  for n in $(seq 1 13); do cp "$box/disk1.img" "d$n.img"; done
  printf '\x03\x03\x06\x0e\x03*.*\x00\x00\x00\x00\x00\x00\x00\x00\x00\xc4\x00\x03A:\\\x00' >TAGMORA.DTA
  for target in TAGMORA.DTA d13.img folder; do
    words="tagmora batch: -o: $pages/p-2.png is a folder"
    if [[ $target == folder ]]; then
      mkdir p-2.png
    else
      ln -s "$target" p-2.png
      words="tagmora batch: -o: $pages/p-2.png is the settings file"
      [[ $target == TAGMORA.DTA ]] || words="tagmora batch: -o: $pages/p-2.png is the input disk d13.img"
    fi
    before=$(md5sum d*.img TAGMORA.DTA)
    for dry in "" --dry-run; do
      run_batch $dry --sheet 3.5 -o p.png d{1..13}.img
      assert_eq 1 "$status" "status with p-2.png -> $target $dry"
      assert_eq "$words" "$(cat "$err")" "the refusal with p-2.png -> $target $dry"
      assert_eq "$before" "$(md5sum d*.img TAGMORA.DTA)" "the files with p-2.png -> $target $dry"
      [[ ! -e p.png ]] || fail "p.png was written with p-2.png -> $target $dry"
    done
    rm -d p-2.png
  done
)

# A catalogue that a disk is copied to while the run reads its disks keeps the disk: the run
# waits at its third page for a FIFO that takes nothing, the disk is copied to the catalogue's
# name, and the run, let go, ends refusing the catalogue in words.
held="$E2E_WORK/held"
mkdir -p "$held"
(
  cd "$held"
  for d in $(seq 1 37); do
    mkdir "f$d"
    (cd "f$d" && touch $(seq -f "FILE%g.TXT" 1 45))
  done
  mkfifo out.fifo
  exec 3<>out.fifo
  "$E2E_BIN" batch -o out.fifo --catalogue cat.csv f{1..37} >"$out" 2>"$err" </dev/null &
  run=$!
  begun() { compgen -G ".cat.csv.*" >/dev/null; }
  wait_until "the catalogue to be begun" -- begun
  cp "$box/disk1.img" cat.csv
  cat <&3 >/dev/null &
  drain=$!
  set +e
  wait "$run"
  status=$?
  set -e
  kill "$drain"
  assert_eq 1 "$status" "status of the run whose catalogue became a disk"
  assert_eq "tagmora: cat.csv: not written: cat.csv is a disk image (nothing is written over one)" \
    "$(cat "$err")" "the words of the run whose catalogue became a disk"
  assert_eq "$(md5sum <"$box/disk1.img")" "$(md5sum <cat.csv)" "the disk copied to the catalogue's name"
)

# The same command lines without the clash run, and --title=--help is a literal title.
run_batch disk1.img disk2.img -o "$E2E_WORK/p.pcl" --catalogue "$E2E_WORK/c.csv" --title=--help
assert_eq 0 "$status" "status of a run beside the disks: $(cat "$err")"
grep -qa "FILE2.TXT" "$E2E_WORK/p.pcl" || fail "the print does not hold the second disk"
assert_eq 2 "$(grep -c "^disk[12].img,1,[12],'--help," "$E2E_WORK/c.csv")" "catalogue rows titled --help"

# A catalogue in a folder this user cannot write: the words of -o, not a DOS error number. Root
# writes everywhere, so the run is made as nobody then.
locked="$E2E_WORK/locked"
mkdir -p "$locked"
chmod 0555 "$locked"
as_user=()
if ((EUID == 0)); then
  command -v setpriv >/dev/null || fail "setpriv is not installed"
  chmod 0755 "$E2E_WORK" "$box"
  as_user=(as_nobody)
fi
words() {
  set +e
  "${as_user[@]}" env -u TAGMORA_PRINTER "$E2E_BIN" batch disk1.img "$@" >"$out" 2>"$err" </dev/null
  status=$?
  set -e
  assert_eq 1 "$status" "status of batch $*"
  cat "$err"
}
assert_eq "tagmora batch: --catalogue: the folder $locked cannot be written" \
  "$(words --catalogue "$locked/c.csv" --dry-run)" "a catalogue in a locked folder"
assert_eq "tagmora batch: -o: the folder $locked cannot be written" "$(words -o "$locked/p.pcl")" \
  "a print file in a locked folder"
pass
