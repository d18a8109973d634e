# Filling a label from a folder serving as drive A:: the title window, the filled marker on
# the sheet, and the stored title offered again when the same label is filled once more.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
mkdir -p "$disk/GAMES"
: >"$disk/readme.txt"
: >"$disk/setup.exe"
start_app TAGMORA_DRIVE_A="$disk"
wait_for_text "Quorvelle Disk Labeler"
screen_lacks "► Twelve ◄" || fail "the last label is marked filled before any fill"

send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
wait_for_text 'Place disk in A:\Drive, enter Title, and press ◄─┘'
type_text "Utilities 1"
wait_for_row 14 "Utilities 1░"
send_keys Enter
wait_for_text "► Twelve ◄"
wait_for_gone "Enter/Edit Label Title"
screen_lacks "Please wait" || fail "the scan notice stayed on the screen"

send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
wait_for_row 14 "Utilities 1░"
assert_text 14 28 "Utilities 1░"
send_keys Escape
wait_for_gone "Enter/Edit Label Title"

quit_app
pass
