# A damaged TAGMORA.DTA in the start-up directory: the DOS error text, then the corrupted-file
# message, then the program runs on the defaults and leaves the file alone.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

check_damaged() {  # check_damaged ERROR-TEXT: start the program and walk through both boxes
  local before
  before=$(od -An -tx1 "$E2E_RUN_DIR/TAGMORA.DTA")
  start_app
  wait_for_text "$1"
  send_keys Escape
  wait_for_text "File TAGMORA.DTA Corrupted!  Restoring Defaults Settings."
  screen_lacks "$1" || fail "the DOS error box is still open under the corrupted-file message"
  send_keys Escape
  wait_for_gone "Corrupted!"
  # The defaults: the twelve-label 5.25-inch sheet.
  wait_for_text "Twelve"
  wait_for_row 18 '5¼"'
  send_keys Escape
  wait_for_text "Do you want to quit"
  send_keys y
  assert_eq 0 "$(wait_exit)" "exit status"
  assert_eq "$before" "$(od -An -tx1 "$E2E_RUN_DIR/TAGMORA.DTA")" "settings file after the run"
}

# Ten bytes: too short for the 24-byte record.
printf '\x05\x05\x07\x07\x03*.*\x00\x00' >"$E2E_RUN_DIR/TAGMORA.DTA"
check_damaged 'A:\Drive Disk Read Error!'

pass
