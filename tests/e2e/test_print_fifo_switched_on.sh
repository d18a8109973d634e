# A printer switched on after start-up: TAGMORA_PRINTER names a FIFO that nobody reads when the
# program starts. F3 then reports the printer not ready and sends nothing; once a reader is there,
# the next F3 prints the whole page without a restart, and the reader sees the run end.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
mkdir -p "$disk"
: >"$disk/readme.txt"
fifo="$E2E_WORK/printer.fifo"
mkfifo "$fifo"
expected="$E2E_WORK/expected.pcl"
python3 "$(dirname "$0")/print_expected.py" "$expected" 12 "SWITCHED ON" README.TXT ||
  fail "could not build the expected bytes"

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$fifo"
wait_for_text "Quorvelle Disk Labeler"
fill_current_label "SWITCHED ON"

begin_print
wait_for_text "Printer/Peripheral Device NOT Ready!"
send_keys Escape
wait_for_gone "NOT Ready"
wait_for_gone "Please wait while printing page"

# The printer comes on: a reader that keeps what it gets and ends when the run closes the FIFO.
out="$E2E_WORK/received.pcl"
python3 -c '
import os, select, sys
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
open(sys.argv[3], "w").close()
with open(sys.argv[2], "wb") as out:
    while True:
        select.select([fd], [], [])
        data = os.read(fd, 65536)
        if not data:
            break
        out.write(data)
' "$fifo" "$out" "$E2E_WORK/reading" &
reader=$!
trap 'kill "$reader" 2>/dev/null; e2e_cleanup' EXIT
wait_until "the reader to open the FIFO" -- test -f "$E2E_WORK/reading"

begin_print
wait_until "the reader to see the run end" -- sh -c "! kill -0 $reader 2>/dev/null"
cmp -s "$out" "$expected" || fail "the FIFO received $(stat -c %s "$out") bytes, not the page ($(stat -c %s "$expected") bytes)"
wait_for_gone "Please wait while printing page"
screen_lacks "NOT Ready" || fail "the second run reported an error"

quit_app
pass
