# Printing to CUPS queues of the test's own scheduler (never the machine's): with cups-raw: F3
# sends the page as one job whose bytes reach the queue's printer unchanged, titled after the
# labels; a run cancelled with Escape makes no job; a scheduler gone after start-up is the printer-not-ready
# error with the program going on; a queue that does not exist is refused at start-up in words.
# With cups: (the default destination) the job is the page drawn as a PDF, asking for letter paper
# and no scaling.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_cupsd
cupsd_queue labels
server="$E2E_CUPSD/cups.sock"

start_app TAGMORA_PRINTER=cups-raw:nosuchqueue CUPS_SERVER="$server"
assert_eq 1 "$(wait_exit)" "exit status of a start with a queue that does not exist"
[[ "$(stderr_text)" == *"TAGMORA_PRINTER: CUPS has no queue named nosuchqueue"* ]] ||
  fail "the refusal does not name the variable, the queue and the reason: $(stderr_text)"

disk="$E2E_WORK/disk"
expected="$E2E_WORK/expected.pcl"
two_label_disk "$disk" "$expected"

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER=cups-raw:labels CUPS_SERVER="$server"
wait_for_text "Quorvelle Disk Labeler"
fill_two_labels

job="$E2E_CUPSD/printer-labels/job-1.bin"
send_keys F3
wait_for_text "Ready printer and press ◄─┘ to begin"
wait_for_row 12 "► CUPS queue labels (raw PCL) ◄"
send_keys Enter
wait_until "the job at the queue's printer" -- test -f "$job"
cmp -s "$job" "$expected" || fail "the printer received other bytes than the page's"
wait_for_gone "Please wait while printing page"
# The scheduler keeps the job's attributes, its title among them, in its control file.
grep -aqF "DISK ELEVEN, DISK TWELVE" "$E2E_CUPSD/spool/c00001" || fail "the job is not titled after the labels"
grep -aqE "na_letter|print-scaling" "$E2E_CUPSD/spool/c00001" && fail "the raw PCL job asks for a paper or a scaling"

# Escape typed with the Enter that starts the print: the run is cancelled after its first
# bytes, and none of it reaches the scheduler.
send_keys F3
wait_for_text "Ready printer and press ◄─┘ to begin"
send_keys Enter Escape
wait_for_text "Print interrupted!  Cancel print?"
send_keys y
wait_for_gone "Please wait while printing page"
wait_for_text "► Eleven ◄"
assert_eq "" "$(lpstat -h "$server" -o)" "the jobs left queued after the cancel"
lpstat -h "$server" -W all -o | grep -q "^labels-2 " && fail "the cancelled run made a job"
[[ ! -e "$E2E_CUPSD/printer-labels/job-2.bin" ]] || fail "the cancelled run reached the printer"

# A scheduler gone after start-up is the printer-not-ready error, and the program goes on: once
# the scheduler is back, the next print is a job again, without a restart.
bash "$E2E_CUPSD_SCRIPT" stop "$E2E_CUPSD"
begin_print
wait_for_text "Printer/Peripheral Device NOT Ready!"
send_keys Escape
wait_for_gone "Printer/Peripheral Device NOT Ready!"
wait_for_text "► Eleven ◄"
PRIVATE_CUPSD_OWNER=$$ bash "$E2E_CUPSD_SCRIPT" start "$E2E_CUPSD" || fail "the scheduler did not start again"
begin_print
wait_until "the next job at the queue's printer" -- test -f "$E2E_CUPSD/printer-labels/job-2.bin"
cmp -s "$E2E_CUPSD/printer-labels/job-2.bin" "$expected" || fail "the job after the restart has other bytes"

quit_app

# cups: alone is the default destination, and its jobs are the page drawn as a PDF.
cupsd_queue drawn
lpadmin -h "$server" -d drawn || fail "no default destination"
start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER=cups: CUPS_SERVER="$server"
wait_for_text "Quorvelle Disk Labeler"
fill_two_labels
begin_print
pdf="$E2E_CUPSD/printer-drawn/job-1.bin"
wait_until "the PDF at the default destination's printer" -- test -f "$pdf"
pdfinfo "$pdf" | grep -q "^Pages: *1$" || fail "the job is not a PDF of one page: $(pdfinfo "$pdf" 2>&1)"
text=$(pdftotext "$pdf" -)
[[ "$text" == *"DISK ELEVEN"* && "$text" == *"DISK TWELVE"* && "$text" == *"README.TXT"* ]] ||
  fail "the PDF lacks the labels' text: $text"
# The drawing is a letter page to scale: the job asks for letter paper, unscaled.
id=$(lpstat -h "$server" -W all -o drawn | sed -n 's/^drawn-\([0-9]*\) .*/\1/p' | tail -n 1)
control=$(printf '%s/spool/c%05d' "$E2E_CUPSD" "$id")
grep -aqF "na_letter_8.5x11in" "$control" || fail "the cups: job does not ask for letter paper"
grep -aqF "print-scaling" "$control" || fail "the cups: job does not ask for its scaling"
quit_app
pass
