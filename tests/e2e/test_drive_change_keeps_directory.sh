# F7's directory stays when F8 changes the drive: after F7 GAMES on A:, F8 makes the scans read
# B:\GAMES, which B: lacks; F7, Ctrl+End and Enter go back to B:'s root.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

mkdir -p "$E2E_WORK/a/games" "$E2E_WORK/b"
: >"$E2E_WORK/a/games/MOLEHUNT.EXE"
: >"$E2E_WORK/b/ROOTFILE.TXT"
start_app TAGMORA_DRIVE_A="$E2E_WORK/a" TAGMORA_DRIVE_B="$E2E_WORK/b"
wait_for_text "Change Directory"

send_keys F7
wait_for_text "Enter directory path"
type_text "GAMES"
send_keys Enter
wait_for_gone "Enter directory path"
send_keys F2
wait_for_text "MOLEHUNT.EXE"
send_keys Escape
wait_for_gone "MOLEHUNT.EXE"

send_keys F8
wait_for_text "Change Drive B:\\"
send_keys F2
wait_for_text "Invalid Path!"
screen_lacks "ROOTFILE.TXT" || fail "B:'s root listed while the directory is still GAMES"
send_keys Escape
wait_for_gone "Invalid Path!"

send_keys F7
wait_for_text "B:\\GAMES"
send_keys C-End
wait_for_gone "B:\\GAMES"
send_keys Enter
wait_for_gone "Enter directory path"
send_keys F2
wait_for_text "ROOTFILE.TXT"
pass
