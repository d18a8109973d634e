# Settings-file fixtures for the end-to-end tests; sourced after lib.sh and e2e_init.

# write_settings_35: a valid 24-byte TAGMORA.DTA that chose the 3.5-inch sheet (all else default).
write_settings_35() {
  printf '\x03\x03\x06\x0e\x03*.*\x00\x00\x00\x00\x00\x00\x00\x00\x00\xc4\x00\x03A:\\\x00' \
    >"$E2E_RUN_DIR/TAGMORA.DTA"
  [[ $(stat -c %s "$E2E_RUN_DIR/TAGMORA.DTA") == 24 ]] || fail "the settings fixture is not 24 bytes"
}

# expect_settings_rejected ERROR-TEXT: starts the program on the TAGMORA.DTA in place and walks
# through the DOS error box and the corrupted-file message; the defaults (the twelve-label
# 5.25-inch sheet) must be in force afterwards and the file must be left as it was.
expect_settings_rejected() {
  local before
  before=$(od -An -tx1 "$E2E_RUN_DIR/TAGMORA.DTA")
  start_app
  wait_for_text "$1"
  send_keys Escape
  wait_for_text "File TAGMORA.DTA Corrupted!  Restoring Defaults Settings."
  screen_lacks "$1" || fail "the DOS error box is still open under the corrupted-file message"
  send_keys Escape
  wait_for_gone "Corrupted!"
  wait_for_text "Twelve"
  wait_for_row 18 '5¼"'
  send_keys Escape
  wait_for_text "Do you want to quit"
  send_keys y
  assert_eq 0 "$(wait_exit)" "exit status"
  assert_eq "$before" "$(od -An -tx1 "$E2E_RUN_DIR/TAGMORA.DTA")" "settings file after the run"
}
