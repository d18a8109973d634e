# A read-only TAGMORA.DTA cannot be opened for reading and writing: DOS error 5, then the
# corrupted-file message, then the defaults; the file is left alone.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/settings_fixtures.sh"
e2e_init "$@"

write_settings_35
chmod a-w "$E2E_RUN_DIR/TAGMORA.DTA"
expect_settings_rejected 'Unknown DOS Error Number : 5'
chmod u+w "$E2E_RUN_DIR/TAGMORA.DTA"
pass
