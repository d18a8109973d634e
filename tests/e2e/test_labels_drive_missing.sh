# A drive A: whose folder does not exist: named on stderr before the screen starts, and the
# program starts anyway; filling a label reports the drive as not ready and stores nothing; F2
# shows the same message and no file window; once the folder is there, it fills.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

missing="$E2E_WORK/no-such-folder"
start_app TAGMORA_DRIVE_A="$missing" TAGMORA_DRIVE_B="$E2E_WORK/drive b"
wait_for_text "Quorvelle Disk Labeler"
assert_eq "tagmora: TAGMORA_DRIVE_A: $missing: no such file (drive A: is not ready until it can be read)
tagmora: TAGMORA_DRIVE_B: $E2E_WORK/drive b: no such file (drive B: is not ready until it can be read)" \
  "$(stderr_text)" "the notices on stderr"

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

# The folder comes: the same drive fills.
mkdir "$missing"
: >"$missing/FOUND.TXT"
fill_current_label "FOUND"
wait_for_text "► Twelve ◄"
quit_app

# Drives that are there: no notice.
mkdir "$E2E_WORK/drive b"
start_app TAGMORA_DRIVE_A="$missing" TAGMORA_DRIVE_B="$E2E_WORK/drive b"
wait_for_text "Change Drive"
quit_app
assert_eq "" "$(stderr_text)" "stderr with both drives there"
pass
