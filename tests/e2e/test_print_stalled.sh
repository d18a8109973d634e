# ctest-label: slow (waits out the real 5-second printer time-out)
# A printer that stops taking data: a FIFO whose reader never reads, as LPT1. The time-out
# prompt comes up about 5 seconds after the pipe is full, and Y ends the print and returns to
# the main screen.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
mkdir -p "$disk"
for i in 01 02 03 04 05 06 07 08 09 10; do : >"$disk/file$i.txt"; done
fifo="$E2E_WORK/printer.fifo"
mkfifo "$fifo"

# Holds the FIFO open for reading without ever reading; a one-page pipe fills with one label.
held="$E2E_WORK/held"
python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ
open(sys.argv[2], "w").close()
time.sleep(600)
' "$fifo" "$held" &
holder=$!
trap 'kill "$holder" 2>/dev/null; e2e_cleanup' EXIT
wait_until "the FIFO to be held open" -- test -f "$held"

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$fifo"
wait_for_text "Quorvelle Disk Labeler"
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "STALLED"
wait_for_text "STALLED"
send_keys Enter
wait_for_text "► Twelve ◄"

send_keys F3
wait_for_text "Ready printer and press ◄─┘ to begin"
started=$(date +%s%N)
send_keys Enter
wait_for_text "Printer error!  Cancel print?" 15
waited_ms=$((($(date +%s%N) - started) / 1000000))
((waited_ms >= 5000)) || fail "the time-out prompt came after ${waited_ms} ms, before the printer had stalled 5 s"
((waited_ms < 10000)) || fail "the time-out prompt took ${waited_ms} ms"

send_keys y
# The form feed and the reset still go to the stalled printer, each of their three bytes after
# its own 5-second wait; meanwhile the printing notice stays up, then the main screen is back.
wait_for_gone "Printer error!" 10
wait_for_text "Please wait while printing page"
wait_for_gone "Please wait while printing page" 30
wait_for_text "► Twelve ◄"

quit_app
pass
