# A PNG proof's later pages never write into drive A:'s disk: a proof-2.png that is a link to the
# disk refuses the start in words; one made after start-up refuses the second print (the
# screen says access denied, nothing is written) and the words follow on stderr once the
# program ends, unless a later print wrote the page after all: the link gone, the next print
# writes proof-2.png, and nothing is said of it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1

disk="$E2E_WORK/disk.img"
proof="$E2E_WORK/proof.png"
printf 'x' >"$E2E_WORK/README.TXT"
mformat -f 1440 -C -i "$disk" -v KEPT :: || fail "mformat failed"
mcopy -i "$disk" "$E2E_WORK/README.TXT" :: || fail "mcopy failed"
sum=$(md5sum <"$disk")

ln -s "$disk" "$E2E_WORK/proof-2.png"
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$proof"
assert_eq 1 "$(wait_exit)" "status with proof-2.png a link to the disk"
assert_eq "tagmora: TAGMORA_PRINTER: $E2E_WORK/proof-2.png is the disk of drive A: $disk (TAGMORA_DRIVE_A)" \
  "$(stderr_text)" "the refusal"
tmx kill-server
rm "$E2E_WORK/proof-2.png"

# refused_second_print: starts the program, prints the first proof, makes proof-2.png a link to
# the disk and prints again, which is refused; back on the main screen.
refused_second_print() {
  start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$proof"
  wait_for_text "Quorvelle Disk Labeler"
  fill_current_label "KEPT DISK"
  begin_print
  wait_until "the first proof" -- test -s "$proof"
  wait_for_gone "Please wait while printing page"
  ln -s "$disk" "$E2E_WORK/proof-2.png"
  begin_print
  wait_for_text "Unknown DOS Error Number : 5"
  assert_eq "$sum" "$(md5sum <"$disk")" "drive A:'s disk after the refused print"
  send_keys Escape
  wait_for_gone "Unknown DOS Error Number"
}

refused_second_print
rm "$E2E_WORK/proof-2.png"
begin_print
wait_until "the second proof" -- test -s "$E2E_WORK/proof-2.png"
wait_for_gone "Please wait while printing page"
[[ ! -e "$E2E_WORK/proof-3.png" ]] || fail "the refused page took a number"
quit_app
assert_eq "" "$(stderr_text)" "the words after the program ended, the page written after all"
assert_eq "$sum" "$(md5sum <"$disk")" "drive A:'s disk at the end"

# A page that stays refused to the end is told.
rm "$E2E_WORK/proof.png" "$E2E_WORK/proof-2.png"
refused_second_print
quit_app
assert_eq "tagmora: TAGMORA_PRINTER: not written: $E2E_WORK/proof-2.png is the disk of drive A: $disk (TAGMORA_DRIVE_A)" \
  "$(stderr_text)" "the words after the program ended, the page still refused"
assert_eq "$sum" "$(md5sum <"$disk")" "drive A:'s disk at the end"
pass
