# An output that cannot be written whole (the file at its size limit, `ulimit -f`, as a full disk
# makes it) fails in words, never with success, and leaves no file cut short where it goes: batch
# mode to a print file, a PDF, a PNG proof and with --fit says the write error with status 1 and
# leaves no file, and never removes a file a link leads to; the interactive program's print file keeps the whole runs before the one cut.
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
# A print file reached through a link, or another name of a file, is the file the user named:
# a cut print leaves it there, the link to it a link, and no cut print in it.
limited_batch() {
  status=0
  limited env -u TAGMORA_PRINTER "$E2E_BIN" batch "$@" >out 2>err </dev/null || status=$?
}
seq 1 5000 >target.txt
ln -s target.txt link.pcl
seq 1 5000 >precious.txt
ln precious.txt named.pcl
for output in link.pcl named.pcl; do
  limited_batch -o "$output" "${disks[@]}"
  assert_eq 1 "$status" "status of -o $output at the size limit: $(cat err)"
done
[[ -L link.pcl && -f target.txt ]] || fail "the link or the file it leads to is gone: $(ls -l)"
[[ -f named.pcl && -f precious.txt ]] || fail "a name of the hard-linked file is gone: $(ls -l)"
for file in target.txt precious.txt; do
  assert_eq 0 "$(stat -c %s "$file")" "bytes of $file after a cut print"
done
# Without the limit the same runs write their files.
run_batch -o whole.pcl "${disks[@]}"
assert_eq 0 "$status" "status without the limit: $(cat err)"
(($(stat -c %s whole.pcl) > 8192)) || fail "the print is not larger than the limit"

# The interactive program prints to a file that may hold one page and a half: the second F3 says
# the disk write error, and the file keeps the first page whole.
disk="$E2E_WORK/disk"
two_label_disk "$disk" "$E2E_WORK/expected.pcl"
page_bytes=$(stat -c %s "$E2E_WORK/expected.pcl")
limit=$(((page_bytes * 3 / 2 + 1023) / 1024))
cat >limited.sh <<EOF
#!/bin/bash
ulimit -f $limit && exec $(printf %q "$E2E_BIN") "\$@"
EOF
chmod +x limited.sh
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
pass
