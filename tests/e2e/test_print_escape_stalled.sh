# ctest-label: slow (the closing bytes wait out the real 5-second printer time-out)
# Escape while the printer has stopped taking data: the program is waiting for the printer, yet
# "Print interrupted!  Cancel print?" comes up long before the 5-second time-out would, and Y
# ends the print.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
expected="$E2E_WORK/expected.pcl"
two_label_disk "$disk" "$expected"
fifo="$E2E_WORK/printer.fifo"
mkfifo "$fifo"

# Holds the FIFO open for reading without ever reading, and says when its one page is full.
python3 -c '
import fcntl, os, sys, termios, time, array
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ
open(sys.argv[2], "w").close()
while True:
    waiting = array.array("i", [0])
    fcntl.ioctl(fd, termios.FIONREAD, waiting)
    if waiting[0] >= 4096:
        open(sys.argv[3], "w").close()
    time.sleep(0.02)
' "$fifo" "$E2E_WORK/held" "$E2E_WORK/full" &
holder=$!
trap 'kill "$holder" 2>/dev/null; e2e_cleanup' EXIT
wait_until "the FIFO to be held open" -- test -f "$E2E_WORK/held"

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$fifo"
wait_for_text "Quorvelle Disk Labeler"
fill_two_labels
begin_print
wait_until "the printer's buffer to fill" -- test -f "$E2E_WORK/full"
send_keys Escape
# Well inside the time-out: the prompt is the interruption, not the printer error.
wait_for_text "Print interrupted!  Cancel print?" 3
screen_lacks "Printer error!" || fail "the time-out prompt came instead"
send_keys y
wait_for_gone "Print interrupted!"
wait_for_gone "Please wait while printing page" 30
wait_for_text "► Eleven ◄"

quit_app
pass
