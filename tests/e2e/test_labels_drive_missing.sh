# A drive A: whose folder does not exist: filling a label reports the drive as not ready and
# stores nothing; F2 shows the same message and no file window.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_app TAGMORA_DRIVE_A="$E2E_WORK/no-such-folder"
wait_for_text "Quorvelle Disk Labeler"

send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "Lost"
send_keys Enter
wait_for_text 'A:\Drive NOT Ready!   Please insert a disk.'
send_keys Escape
wait_for_gone "Drive NOT Ready"
screen_lacks "► Twelve ◄" || fail "the label was stored after a failed scan"

send_keys F2
wait_for_text 'A:\Drive NOT Ready!   Please insert a disk.'
send_keys Escape
wait_for_gone "Drive NOT Ready"
screen_lacks "Files Were Found On" || fail "the file window opened after a failed scan"
screen_lacks "File Was Found On" || fail "the file window opened after a failed scan"

quit_app
pass
