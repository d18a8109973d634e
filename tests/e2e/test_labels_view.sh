# F2 lists the names of the folder serving as drive A:, sorted, and Escape closes the window.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
mkdir -p "$disk/games"
: >"$disk/zeta.txt"
: >"$disk/alpha.bas"
: >"$disk/.hidden"
start_app TAGMORA_DRIVE_A="$disk"
wait_for_text "Quorvelle Disk Labeler"

send_keys F2
wait_for_text '► These 3 *.* Files Were Found On A:\ Drive ◄'
wait_for_text '► Current Path : A:\*.* ◄'
assert_text 12 7 "ALPHA.BAS     GAMES         ZETA.TXT"
screen_lacks "HIDDEN" || fail "a hidden file is listed"
send_keys Escape
wait_for_gone "Files Were Found On"
screen_lacks "ALPHA.BAS" || fail "the list stayed on the screen"

quit_app
pass
