# Start-up refuses what can never work: one line on stderr naming the variable, the path or queue
# and the reason, status 1, and the terminal untouched; among them a printer that would write
# into a drive's disk. A FIFO with no reader yet is not refused.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

mkdir -p "$E2E_WORK/folder"

# refused WHAT VAR=value...: the program must end at once with one line on stderr holding WHAT.
refused() {
  local what=$1
  shift
  start_app "$@"
  assert_eq 1 "$(wait_exit)" "status for $*"
  local err
  err=$(stderr_text)
  assert_eq 1 "$(wc -l <<<"$err")" "lines on stderr for $*"
  [[ "$err" == *"$what"* ]] || fail "the refusal for $* does not say \"$what\": $err"
  [[ -z "$(capture | tr -d ' \n')" ]] || fail "the terminal was written to for $*"
  tmx kill-server
}

refused "TAGMORA_PRINTER: the folder $E2E_WORK/missing does not exist" TAGMORA_PRINTER="$E2E_WORK/missing/LPT1.PCL"
refused "TAGMORA_PRINTER: there is no device /dev/usb/lp-none" TAGMORA_PRINTER=/dev/usb/lp-none
refused "TAGMORA_PRINTER: $E2E_WORK/folder is a folder" TAGMORA_PRINTER="$E2E_WORK/folder"
refused "TAGMORA_PRINTER: $E2E_RUN_DIR/TAGMORA.DTA is the settings file" TAGMORA_PRINTER=TAGMORA.DTA
[[ ! -e "$E2E_RUN_DIR/TAGMORA.DTA" ]] || fail "the refused print file became a settings file"

# The printer never writes into a drive's disk, by its own name or another one.
command -v mformat >/dev/null || fail "mtools is not installed"
mformat -f 1440 -C -i "$E2E_RUN_DIR/disk.img" -v DISK ::
ln "$E2E_RUN_DIR/disk.img" "$E2E_RUN_DIR/hard.pcl"
sum=$(md5sum <"$E2E_RUN_DIR/disk.img")
refused "TAGMORA_PRINTER: $E2E_RUN_DIR/disk.img is the disk of drive A: $E2E_RUN_DIR/disk.img (TAGMORA_DRIVE_A)" \
  TAGMORA_DRIVE_A=disk.img TAGMORA_PRINTER=./disk.img
refused "TAGMORA_PRINTER: $E2E_RUN_DIR/hard.pcl is the disk of drive B: $E2E_RUN_DIR/disk.img (TAGMORA_DRIVE_B)" \
  TAGMORA_DRIVE_B="$E2E_RUN_DIR/disk.img" TAGMORA_PRINTER=hard.pcl
refused "TAGMORA_PRINTER: $E2E_RUN_DIR/disk.img is a disk image" TAGMORA_PRINTER=disk.img
# A disk by its content, under a print file's name; an archive of disks by its name.
cp "$E2E_RUN_DIR/disk.img" "$E2E_RUN_DIR/old.pcl"
refused "TAGMORA_PRINTER: $E2E_RUN_DIR/old.pcl is a disk image" TAGMORA_PRINTER=old.pcl
gzip -c "$E2E_RUN_DIR/disk.img" >"$E2E_RUN_DIR/box.img.gz"
refused "TAGMORA_PRINTER: $E2E_RUN_DIR/box.img.gz is an archive that may hold disk images" TAGMORA_PRINTER=box.img.gz
assert_eq "$sum" "$(md5sum <"$E2E_RUN_DIR/disk.img")" "the disk after the refusals"
assert_eq "$sum" "$(md5sum <"$E2E_RUN_DIR/old.pcl")" "the disk named old.pcl after the refusals"
assert_eq "$sum" "$(gzip -dc "$E2E_RUN_DIR/box.img.gz" | md5sum)" "the compressed disk after the refusals"
rm "$E2E_RUN_DIR/disk.img" "$E2E_RUN_DIR/hard.pcl" "$E2E_RUN_DIR/old.pcl" "$E2E_RUN_DIR/box.img.gz"
refused "TAGMORA_PRINTER: /dev/tty is the terminal the program runs in" TAGMORA_PRINTER=/dev/tty
refused "TAGMORA_PRINTER: /dev/stdout is the terminal the program runs in" TAGMORA_PRINTER=/dev/stdout
refused "TAGMORA_PRINTER: queue labels: the CUPS scheduler at $E2E_WORK/none.sock does not answer" \
  CUPS_SERVER="$E2E_WORK/none.sock" TAGMORA_PRINTER=cups-raw:labels

# A scheduler of the test's own that has no such queue; its user (lp) must reach its folder.
cupsd=$(mktemp -d)
chmod 0711 "$cupsd"
set +e
bash "$(dirname "$0")/../support/private_cupsd.sh" start "$cupsd" >"$E2E_WORK/cupsd.log" 2>&1
cupsd_status=$?
set -e
if ((cupsd_status == 0)); then
  trap 'bash "$(dirname "$0")/../support/private_cupsd.sh" stop "$cupsd" >/dev/null 2>&1; rm -rf "$cupsd"; e2e_cleanup' EXIT
  refused "TAGMORA_PRINTER: CUPS has no queue named nosuch" \
    CUPS_SERVER="$cupsd/cups.sock" TAGMORA_PRINTER=cups-raw:nosuch
elif ((cupsd_status == 77)); then
  rm -rf "$cupsd"
  echo "skipped the missing CUPS queue: cupsd is not installed"
else
  fail "the private cupsd did not start: $(cat "$E2E_WORK/cupsd.log")"
fi

# Terminals that cannot place the cursor or clear the screen.
refused 'cannot use the terminal type "dumb" (TERM): it cannot place the cursor or clear the screen' -t dumb
terminfo="$E2E_WORK/terminfo"
mkdir -p "$terminfo"
infocmp -x tmux-256color | sed -e 's/^tmux-256color|[^,]*,/nocup|tmux without cursor addressing,/' \
  -e 's/\bcup=[^,]*,//' >"$E2E_WORK/nocup.src"
tic -x -o "$terminfo" "$E2E_WORK/nocup.src" 2>/dev/null || fail "tic could not build the test terminal"
refused 'cannot use the terminal type "nocup" (TERM): it cannot place the cursor' -t nocup TERMINFO="$terminfo"

# A FIFO nobody reads yet is a printer switched off, not a mistake: the program starts.
mkfifo "$E2E_WORK/printer.fifo"
start_app TAGMORA_PRINTER="$E2E_WORK/printer.fifo"
wait_for_text "Quorvelle Disk Labeler"
send_keys Escape
wait_for_text "Do you want to quit"
send_keys y
assert_eq 0 "$(wait_exit)" "exit status with a FIFO not read yet"
pass
