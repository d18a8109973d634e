# A CUPS scheduler that answers a byte a second holds no one: SIGTERM, SIGINT and SIGHUP end the
# program at once with 128 plus the signal, in batch mode while it checks the queue or waits for
# the answer to the run's job, and interactively at the start-up check and while F3's job waits.
# A scheduler whose answer never ends, or announces 256 MB, is refused at once in words that
# name it with its port.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
mkdir -p "$disk"
: >"$disk/readme.txt"
cd "$E2E_RUN_DIR"


# batch_ended_by SIGNAL STATUS WAITING WORDS [-- BATCH ARGUMENTS]: starts a batch run against the
# hostile scheduler E2E_HOSTILE, sends SIGNAL once WAITING connections wait on it, and checks
# that the run ends at once with STATUS and WORDS on stderr.
batch_ended_by() {
  local signal=$1 status=$2 waiting=$3 words=$4
  env -u TAGMORA_PRINTER CUPS_SERVER="$E2E_HOSTILE" "$E2E_BIN" batch -o cups:Q "$disk" </dev/null \
    >"$E2E_WORK/out" 2>"$E2E_WORK/err" &
  local pid=$!
  wait_until "the batch run to wait on the scheduler" -- hostile_waiting "$waiting"
  local sent
  sent=$(now_ms)
  kill -s "$signal" "$pid"
  wait_until "the batch run to end after SIG$signal" -- process_ended "$pid"
  local got=0
  wait "$pid" || got=$?
  echo "SIG$signal ended the batch run $(($(now_ms) - sent)) ms after it was sent"
  assert_eq "$status" "$got" "exit status of a batch run ended by SIG$signal"
  grep -qF -- "$words" "$E2E_WORK/err" || fail "stderr lacks [$words]: $(cat "$E2E_WORK/err")"
}

# The start-up check of the queue, for each of the three signals.
start_hostile_scheduler dribble
checked="tagmora batch: -o: ended by signal"
batch_ended_by TERM 143 1 "$checked 15 while waiting for the CUPS scheduler at $E2E_HOSTILE"
batch_ended_by INT 130 2 "$checked 2 while waiting for the CUPS scheduler at $E2E_HOSTILE"
batch_ended_by HUP 129 3 "$checked 1 while waiting for the CUPS scheduler at $E2E_HOSTILE"

# The job at the run's end: the check and the lookup of the first page are answered, the job not.
start_hostile_scheduler dribble 2
batch_ended_by TERM 143 1 "ended by signal 15 while printing to cups:Q"

# Interactively, the start-up check comes before the screen.
start_hostile_scheduler dribble
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER=cups:Q CUPS_SERVER="$E2E_HOSTILE"
wait_until "the start-up check to wait on the scheduler" -- hostile_waiting 1
kill -TERM "$(app_pid)"
assert_eq 143 "$(wait_exit)" "exit status of a start-up check ended by SIGTERM"

# And F3's job, once the queue was found.
start_hostile_scheduler dribble 2
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER=cups:Q CUPS_SERVER="$E2E_HOSTILE"
wait_for_text "Quorvelle Disk Labeler"
fill_current_label "HELD"
begin_print
wait_until "the job to wait on the scheduler" -- hostile_waiting 1
kill -TERM "$(app_pid)"
assert_eq 143 "$(wait_exit)" "exit status of a print ended by SIGTERM"
[[ -z "$(stderr_text)" ]] || fail "the program said more than nothing: $(stderr_text)"

# Answers without end are refused at once, batch mode and interactively alike.
for mode in endless-header endless-body huge; do
  start_hostile_scheduler "$mode"
  started=$(now_ms)
  got=0
  env -u TAGMORA_PRINTER CUPS_SERVER="$E2E_HOSTILE" "$E2E_BIN" batch -o cups-raw:Q "$disk" </dev/null \
    2>"$E2E_WORK/err" || got=$?
  echo "$mode: refused after $(($(now_ms) - started)) ms"
  assert_eq 1 "$got" "exit status of a batch run against $mode"
  assert_eq "tagmora batch: -o: queue Q: the CUPS scheduler at $E2E_HOSTILE does not answer properly" \
    "$(cat "$E2E_WORK/err")" "the refusal of $mode"
done
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER=cups: CUPS_SERVER="$E2E_HOSTILE"
assert_eq 1 "$(wait_exit)" "exit status of a start against a huge answer"
assert_eq "tagmora: TAGMORA_PRINTER: the default destination: the CUPS scheduler at $E2E_HOSTILE does not answer properly" \
  "$(stderr_text)" "the start-up refusal"
pass
