# A new user's sessions: set the 3.5-inch margins and the mask, save, quit; start again and
# find them loaded; F7 into a subdirectory and fill a label from it; both help pages; F8 to
# drive B: and back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

a="$E2E_WORK/a"
b="$E2E_WORK/b"
mkdir -p "$a/DOCS" "$b"
: >"$a/DOCS/readme.txt"
: >"$a/DOCS/notes.doc"
: >"$a/top.txt"
settings="$E2E_RUN_DIR/TAGMORA.DTA"

# The record's bytes as hex: offset 1 left margin 3.5", offset 3 start row 3.5", 4-16 the mask.
record_hex() { od -An -tx1 -v "$settings" | tr -d ' \n'; }

quit() {
  send_keys Escape
  wait_for_text "Do you want to quit"
  send_keys y
  assert_eq 0 "$(wait_exit)" "exit status"
}

# --- first session: a fresh start-up directory, no settings file
start_app TAGMORA_DRIVE_A="$a" TAGMORA_DRIVE_B="$b"
wait_for_text "Change Drive A:"
[[ ! -e "$settings" ]] || fail "a settings file exists before any save"

send_keys F6
wait_for_text "► Set Parameters ◄"
send_keys Down Enter
wait_for_text '► Settings For 3½" Disk Labels ◄'
assert_text 13 17 "Start Row   : 1  2  3  4  5  6  7  8  9  10 11 12 13 14 15"
send_keys Right Right Down Right Enter # start row 14 -> 15 -> 1, left margin 3 -> 4
wait_for_gone "Settings For"
wait_for_text "► Set Parameters ◄"

send_keys Down Enter
wait_for_text "► Enter/Edit DOS Mask ◄"
wait_for_row 14 "*.*"
send_keys BSpace BSpace BSpace
type_text "*.txt"
wait_for_row 14 "*.txt"
send_keys Enter
wait_for_gone "Enter/Edit DOS Mask"

send_keys Down Down Enter
wait_for_text "Saving Current Settings"
wait_for_gone "Saving Current Settings"
wait_for_text "► Set Parameters ◄"
[[ -f "$settings" ]] || fail "no TAGMORA.DTA in the start-up directory after saving"
assert_eq 24 "$(stat -c %s "$settings")" "settings file size"
hex=$(record_hex)
assert_eq "04" "${hex:2:2}" "3.5-inch left margin in the file"
assert_eq "01" "${hex:6:2}" "3.5-inch start row in the file"
assert_eq "052a2e545854" "${hex:8:12}" "mask in the file"
send_keys Escape
wait_for_gone "Set Parameters"
quit
tmx kill-server

# --- second session: the saved settings are loaded; saving again unchanged keeps them
start_app TAGMORA_DRIVE_A="$a" TAGMORA_DRIVE_B="$b"
wait_for_text "Change Drive A:"
screen_lacks "Corrupted" || fail "the saved file was reported as corrupted"
send_keys F6
wait_for_text "► Set Parameters ◄"
send_keys Down Down Enter
wait_for_text "► Enter/Edit DOS Mask ◄"
wait_for_row 14 "*.TXT"
send_keys Escape
wait_for_gone "Enter/Edit DOS Mask"
cp "$settings" "$settings.before"
send_keys Up Enter
wait_for_text '► Settings For 3½" Disk Labels ◄'
send_keys Enter
wait_for_gone "Settings For"
send_keys Down Down Down Enter # item 5, saved as loaded
wait_for_text "Saving Current Settings"
wait_for_gone "Saving Current Settings"
cmp -s "$settings" "$settings.before" || fail "the loaded margins and mask did not survive a second save"
send_keys Escape
wait_for_gone "Set Parameters"

# F7 into the subdirectory, then fill a label there and view its files.
send_keys F7
wait_for_text "► Change Directory ◄"
wait_for_text "Enter directory path and press"
assert_text 14 22 "A:\\"
type_text 'docs\'
send_keys Enter
wait_for_gone "► Change Directory ◄"
send_keys F2
wait_for_text "README.TXT"
screen_lacks "NOTES.DOC" || fail "the mask *.TXT let NOTES.DOC through"
screen_lacks "TOP.TXT" || fail "the root was listed instead of the subdirectory"
send_keys Escape
wait_for_gone "README.TXT"
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "Docs"
send_keys Enter
wait_for_gone "Enter/Edit Label Title"
wait_for_text "► Twelve ◄"
screen_lacks "Invalid Path" || fail "the subdirectory was not found"

# Both help pages; drive B: makes the F8 line appear.
send_keys F1
wait_for_text "► Help ◄"
wait_for_text "Select 3½ or 5¼ inch diskette size."
wait_for_text "► Page Down Key For Main Menu Help ◄"
send_keys PageDown
wait_for_text "drive.  F8 changes drive to or from A/B."
wait_for_text "► Page Up key For Basic Help ◄"
send_keys PageUp
wait_for_text "► Page Down Key For Main Menu Help ◄"
send_keys Escape
wait_for_gone "► Help ◄"

# F8 to B: and back; the legend's drive text follows.
send_keys F8
wait_for_text 'Changing To B:\Drive'
wait_for_gone "Changing To"
wait_for_row 24 'Change Drive B:\'
send_keys F8
wait_for_text 'Changing To A:\Drive'
wait_for_gone "Changing To"
wait_for_row 24 'Change Drive A:\'

quit
pass
