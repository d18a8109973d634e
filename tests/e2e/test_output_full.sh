# An output that cannot be written whole (the file at its size limit, `ulimit -f`, as a full disk
# makes it) fails in words, never with success, and leaves no file cut short where it goes: batch
# mode to a print file, a PDF, a PNG proof and with --fit says the write error with status 1 and
# leaves no file, or the earlier one as it was, wherever links lead; a collection the run would make
# is not left and one there before is as it was; the interactive program's print file keeps the whole
# runs before the one cut.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
set -e

cd "$E2E_WORK"
disks=()
for n in 01 02 03; do
  mkdir -p "DISK$n"
  for i in $(seq -w 1 45); do : >"DISK$n/F${n}N$i.TXT"; done
  disks+=("DISK$n")
done

# 8 KiB: less than any of these outputs.
limited() { (ulimit -f 8 && "$@"); }
for output in cut.pcl cut.pdf cut.png; do
  for fit in "" --fit; do
    status=0
    limited env -u TAGMORA_PRINTER "$E2E_BIN" batch $fit -o "$output" "${disks[@]}" >out 2>err </dev/null ||
      status=$?
    assert_eq 1 "$status" "status of $fit -o $output at the size limit: $(cat err)"
    grep -q "^tagmora: .*$output: write error (the disk may be full)$" err ||
      fail "what $fit -o $output says at the size limit: $(cat err)"
    [[ ! -e "$output" ]] || fail "$fit -o $output left $(stat -c %s "$output") bytes"
  done
done
# A print file is written beside its place and takes it only whole: a cut print leaves the file
# as it was, an earlier print whole, the file a link leads to and another name of a file too.
limited_batch() {
  status=0
  limited env -u TAGMORA_PRINTER "$E2E_BIN" batch "$@" >out 2>err </dev/null || status=$?
}
seq 1 5000 >target.txt
ln -s target.txt link.pcl
seq 1 5000 >precious.txt
ln precious.txt named.pcl
seq 1 5000 >lines
run_batch -o good.pcl "${disks[@]}"
assert_eq 0 "$status" "status of the earlier print: $(cat err)"
cp good.pcl earlier.pcl
for output in link.pcl named.pcl good.pcl; do
  limited_batch -o "$output" "${disks[@]}"
  assert_eq 1 "$status" "status of -o $output at the size limit: $(cat err)"
done
[[ -L link.pcl ]] || fail "the link is no link: $(ls -l)"
cmp -s lines target.txt || fail "the file the link leads to holds $(stat -c %s target.txt) bytes"
cmp -s lines precious.txt || fail "the hard-linked file holds $(stat -c %s precious.txt) bytes"
cmp -s lines named.pcl || fail "the hard link holds $(stat -c %s named.pcl) bytes"
cmp -s earlier.pcl good.pcl || fail "the earlier print is not kept whole: $(ls -l)"
# Through a link, a print that fits goes where the link leads, and the link stays.
run_batch -o link.pcl "${disks[@]}"
assert_eq 0 "$status" "status of a print through the link: $(cat err)"
[[ -L link.pcl ]] && cmp -s good.pcl target.txt || fail "the print through the link: $(ls -l)"
# Without the limit the same runs write their files.
run_batch -o whole.pcl "${disks[@]}"
assert_eq 0 "$status" "status without the limit: $(cat err)"
(($(stat -c %s whole.pcl) > 8192)) || fail "the print is not larger than the limit"

# A collection at the size limit: one the run would make is not left behind, empty; one there
# before keeps its bytes. Either way the run says the write error with status 1.
command -v sqlite3 >/dev/null || fail "sqlite3 is not installed"
for collection in new.db old.db; do
  if [[ $collection == old.db ]]; then
    run_batch --dry-run --catalogue old.db "${disks[@]}"
    assert_eq 0 "$status" "the collection without the limit: $(cat err)"
    cp old.db before.db
  fi
  status=0
  limited "$E2E_BIN" batch --dry-run --catalogue "$collection" "${disks[@]}" >out 2>err </dev/null || status=$?
  assert_eq 1 "$status" "status of --catalogue $collection at the size limit: $(cat err)"
  grep -q "^tagmora: .*$collection: write error (the disk may be full)$" err ||
    fail "what --catalogue $collection says at the size limit: $(cat err)"
  [[ ! -e "$collection-journal" ]] || fail "$collection's journal is left"
done
[[ ! -e new.db ]] || fail "the new collection is left, $(stat -c %s new.db) bytes"
cmp -s before.db old.db || fail "the collection there before changed at the size limit"

# The interactive program prints to a file that may hold one page and a half: the second F3 says
# the disk write error, and the file keeps the first page whole.
disk="$E2E_WORK/disk"
two_label_disk "$disk" "$E2E_WORK/expected.pcl"
page_bytes=$(stat -c %s "$E2E_WORK/expected.pcl")
limit=$(((page_bytes * 3 / 2 + 1023) / 1024))
program=$E2E_BIN
limit_to() {
  printf '#!/bin/bash\nulimit -f %s && exec %q "$@"\n' "$1" "$program" >limited.sh
  chmod +x limited.sh
}
limit_to "$limit"
E2E_BIN="$E2E_WORK/limited.sh"
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$E2E_WORK/lpt1.pcl"
wait_for_text "Quorvelle Disk Labeler"
fill_two_labels
begin_print
wait_for_gone "Please wait while printing page"
wait_until "the first page in the file" -- cmp -s "$E2E_WORK/expected.pcl" "$E2E_WORK/lpt1.pcl"
begin_print
wait_for_text "Disk Write Error!"
send_keys Escape
wait_for_gone "Disk Write Error!"
cmp -s "$E2E_WORK/expected.pcl" "$E2E_WORK/lpt1.pcl" ||
  fail "the print file does not hold the first page alone ($(stat -c %s "$E2E_WORK/lpt1.pcl") bytes)"
screen_has "Quorvelle Disk Labeler" || fail "the program did not stay: $(capture)"
quit_app

# Through a link, a first print cut short leaves the file the link leads to where it is, with no
# cut print in it, and the link a link.
seq 1 5000 >kept.txt
ln -s kept.txt lpt1-link.pcl
limit_to $((page_bytes / 2048))
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$E2E_WORK/lpt1-link.pcl"
wait_for_text "Quorvelle Disk Labeler"
fill_two_labels
begin_print
wait_for_text "Disk Write Error!"
send_keys Escape
wait_for_gone "Disk Write Error!"
[[ -L lpt1-link.pcl && -f kept.txt ]] || fail "the link or the file it leads to is gone: $(ls -l)"
assert_eq 0 "$(stat -c %s kept.txt)" "bytes left in the file the link leads to"
quit_app
pass
