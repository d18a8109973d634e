# A damaged TAGMORA.DTA in the start-up directory: the DOS error text, then the corrupted-file
# message, then the program runs on the defaults and leaves the file alone.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/settings_fixtures.sh"
e2e_init "$@"

# Ten bytes: too short for the 24-byte record.
printf '\x05\x05\x07\x07\x03*.*\x00\x00' >"$E2E_RUN_DIR/TAGMORA.DTA"
expect_settings_rejected 'A:\Drive Disk Read Error!'
pass
