# A CUPS scheduler that says nothing, or one byte a second, is given up on at the deadline of the
# start-up check (5 seconds from the request), in words that name the scheduler with its port:
# for cups: alone that it does not answer, not that it has no default destination.
# ctest-label: slow
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
cd "$E2E_RUN_DIR"
mkdir -p "$E2E_WORK/disk"

start_hostile_scheduler silent
started=$(now_ms)
start_app TAGMORA_PRINTER=cups: CUPS_SERVER="$E2E_HOSTILE"
assert_eq 1 "$(wait_exit 20)" "exit status of a start against a silent scheduler"
echo "silent: refused after $(($(now_ms) - started)) ms"
assert_eq "tagmora: TAGMORA_PRINTER: the default destination: the CUPS scheduler at $E2E_HOSTILE does not answer" \
  "$(stderr_text)" "the start-up refusal"

start_hostile_scheduler dribble
env -u TAGMORA_PRINTER CUPS_SERVER="$E2E_HOSTILE" "$E2E_BIN" batch -o cups-raw:Q "$E2E_WORK/disk" </dev/null \
  2>"$E2E_WORK/err" &
pid=$!
started=$(now_ms)
wait_until "the batch run to give up" 20 -- process_ended "$pid"
got=0
wait "$pid" || got=$?
echo "dribble: refused after $(($(now_ms) - started)) ms"
assert_eq 1 "$got" "exit status of a batch run against a dribbling scheduler"
assert_eq "tagmora batch: -o: queue Q: the CUPS scheduler at $E2E_HOSTILE does not answer" \
  "$(cat "$E2E_WORK/err")" "the refusal"
pass
