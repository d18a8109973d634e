# ctest-label: slow (waits out the real 5-second printer time-out)
# A printer that stalls in the middle of a page and is told to go on: the FIFO's reader takes
# the first 1000 bytes and then stops; the pipe fills, "Printer error!  Cancel print?" comes up,
# N goes on, and once the reader reads again it receives exactly the page a print file gets,
# with no byte lost, repeated or reordered around the stall.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
expected="$E2E_WORK/expected.pcl"
two_label_disk "$disk" "$expected"
fifo="$E2E_WORK/printer.fifo"
mkfifo "$fifo"
out="$E2E_WORK/received.pcl"

python3 -c '
import fcntl, os, select, sys, time
fifo, out, ready, paused, resume = sys.argv[1:6]
fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ: one page
open(ready, "w").close()
def read(limit):
    select.select([fd], [], [])
    return os.read(fd, limit)
with open(out, "wb") as received:
    got = 0
    while got < 1000:
        data = read(1000 - got)
        if not data:
            sys.exit(1)
        received.write(data)
        got += len(data)
    received.flush()
    open(paused, "w").close()
    while not os.path.exists(resume):
        time.sleep(0.02)
    while True:
        data = read(65536)
        if not data:
            break
        received.write(data)
' "$fifo" "$out" "$E2E_WORK/ready" "$E2E_WORK/paused" "$E2E_WORK/resume" &
reader=$!
trap 'kill "$reader" 2>/dev/null; e2e_cleanup' EXIT
wait_until "the reader to open the FIFO" -- test -f "$E2E_WORK/ready"

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$fifo"
wait_for_text "Quorvelle Disk Labeler"
fill_two_labels

begin_print
wait_until "the reader to stop" -- test -f "$E2E_WORK/paused"
wait_for_text "Printer error!  Cancel print?" 15
send_keys n
wait_for_gone "Printer error!"
touch "$E2E_WORK/resume"
wait_until "the reader to see the run end" -- sh -c "! kill -0 $reader 2>/dev/null"
cmp "$out" "$expected" >/dev/null ||
  fail "the received bytes differ from the page: $(cmp "$out" "$expected" 2>&1 | head -1)"
wait_for_gone "Please wait while printing page"
screen_lacks "Printer error!" || fail "a second time-out prompt came up"

quit_app
pass
