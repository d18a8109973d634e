# An image drive read afresh at every scan: no image yet is a drive not ready, an image of no
# known medium is a disk error, and once a diskette image is put in place (as a user swaps a
# diskette) the next fill takes its names, and the one after that the names of its successor.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1

img="$E2E_WORK/drive.img"
start_app TAGMORA_DRIVE_A="$img"
wait_for_text "Quorvelle Disk Labeler"

# fill_expecting TITLE TEXT: fills the current label and waits for TEXT.
fill_expecting() {
  send_keys Enter
  wait_for_text "► Enter/Edit Label Title ◄"
  send_keys C-End
  type_text "$1"
  send_keys Enter
  wait_for_gone "Enter/Edit Label Title"
  wait_for_text "$2"
}

fill_expecting "Empty drive" 'A:\Drive NOT Ready!   Please insert a disk.'
send_keys Escape
wait_for_gone "Drive NOT Ready"

head -c 368640 /dev/zero >"$img"
fill_expecting "Blank disk" 'General Error Reading Disk in Drive A:\!'
send_keys Escape
wait_for_gone "General Error Reading Disk"
screen_lacks "► Twelve ◄" || fail "the label was filled from a disk of no known medium"

printf 'x' >"$E2E_WORK/FIRST.TXT"
printf 'x' >"$E2E_WORK/SECOND.TXT"
mformat -f 360 -C -i "$E2E_WORK/new.img" :: && mcopy -i "$E2E_WORK/new.img" "$E2E_WORK/FIRST.TXT" :: ||
  fail "could not make the first image"
mv "$E2E_WORK/new.img" "$img"
fill_expecting "First disk" "► Twelve ◄"
send_keys F2
wait_for_text "FIRST.TXT"
send_keys Escape
wait_for_gone "FIRST.TXT"

mformat -f 720 -C -i "$E2E_WORK/new.img" :: && mcopy -i "$E2E_WORK/new.img" "$E2E_WORK/SECOND.TXT" :: ||
  fail "could not make the second image"
mv "$E2E_WORK/new.img" "$img"
send_keys F2
wait_for_text "SECOND.TXT"
screen_lacks "FIRST.TXT" || fail "the first diskette's names after the swap"
send_keys Escape
wait_for_gone "SECOND.TXT"

quit_app
pass
