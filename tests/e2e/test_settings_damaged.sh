# A damaged TAGMORA.DTA in the start-up directory: the DOS error text, then the corrupted-file
# message, then the program runs on the defaults and leaves the file alone.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/settings_fixtures.sh"
e2e_init "$@"

# Ten bytes: too short for the 24-byte record.
printf '\x05\x05\x07\x07\x03*.*\x00\x00' >"$E2E_RUN_DIR/TAGMORA.DTA"
expect_settings_rejected 'A:\Drive Disk Read Error!'
tmx kill-server

# 24 bytes, but margins and rows of 255 and an Escape as separator: no dialog gives these.
printf '\xff\xff\xff\xff\x03*.*\x00\x00\x00\x00\x00\x00\x00\x00\x00\x1b\x01\x03A:\\\x00' \
  >"$E2E_RUN_DIR/TAGMORA.DTA"
[[ $(stat -c %s "$E2E_RUN_DIR/TAGMORA.DTA") == 24 ]] || fail "the damaged record is not 24 bytes"
expect_settings_rejected 'A:\Drive Disk Read Error!'
tmx kill-server

# A print file saved under the settings file's name.
printf '\x1bE\x1b&l0O\x1b&a3C\x1b(10U\x1b(s0p16.67h8.5v0s0b0T' >"$E2E_RUN_DIR/TAGMORA.DTA"
expect_settings_rejected 'A:\Drive Disk Read Error!'
pass
