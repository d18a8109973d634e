# A valid TAGMORA.DTA that chose the 3.5-inch sheet: the program starts on the nine-label sheet
# without a message.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/settings_fixtures.sh"
e2e_init "$@"

write_settings_35
start_app
wait_for_text "Nine"
wait_for_row 18 '3½"'
screen_lacks "Twelve" || fail "a twelve-label sheet is shown"
screen_lacks "Corrupted" || fail "a valid file was reported as corrupted"
quit_app
pass
