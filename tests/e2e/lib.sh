# Shared helpers for the end-to-end tests: run the real binary in a private tmux server at
# 80x25, type keys into it and read its screen back.
#
# A test script is run as `bash test_x.sh <binary>` and looks like this:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                      # binary path, work folder, cleanup trap
#   start_app TAGMORA_DRIVE_B=/tmp/b   # optional VAR=value pairs for the program
#   wait_for_text "Quorvelle Disk Labeler"
#   send_keys F5
#   assert_row 23 "..."                # or: [[ "$(row_text 23)" == *Twelve* ]] || fail "..."
#   send_keys Escape; wait_for_text "Do you want to quit"; send_keys y
#   assert_eq 0 "$(wait_exit)" "exit status"
#   pass
#
# Every wait polls until a deadline (seconds, default $E2E_DEADLINE or 10) and fails with the
# screen dumped; nothing sleeps a fixed time. Rows and columns are 1-based.

set -u
# Character counts and column offsets below are in characters, not bytes.
export LC_ALL=C.UTF-8

E2E_DEADLINE=${E2E_DEADLINE:-10}
E2E_BIN=""
E2E_WORK=""
E2E_SOCKET=""
E2E_TARGET="app"
E2E_NAME=$(basename "${0:-e2e}" .sh)
# Where the program runs and where its bits land; tests may change E2E_RUN_DIR before start_app.
E2E_RUN_DIR=""
E2E_STATUS_FILE=""
E2E_STDERR_FILE=""
# The folder of the test's own CUPS scheduler, once start_cupsd has started it.
E2E_CUPSD=""
E2E_CUPSD_SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/private_cupsd.sh"
# The hostile schedulers start_hostile_scheduler started, and the last one's folder and name.
E2E_HOSTILE_SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/hostile_scheduler.py"
E2E_HOSTILE_PIDS=()
E2E_HOSTILE_DIR=""
E2E_HOSTILE=""

# e2e_init <binary>: checks the binary, makes a private work folder and socket, and arranges
# for the tmux server and the folder to go away however the script ends.
e2e_init() {
  if [[ $# -lt 1 || -z "$1" ]]; then
    echo "usage: bash $E2E_NAME.sh <path to tagmora binary>" >&2
    exit 2
  fi
  E2E_BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  if [[ ! -x "$E2E_BIN" ]]; then
    echo "FAIL $E2E_NAME: no executable at $1" >&2
    exit 2
  fi
  command -v tmux >/dev/null || { echo "FAIL $E2E_NAME: tmux is not installed" >&2; exit 2; }
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-e2e.XXXXXX")
  E2E_SOCKET="tagmora-e2e-$$-${RANDOM}"
  E2E_RUN_DIR="$E2E_WORK/run"
  mkdir -p "$E2E_RUN_DIR"
  E2E_STATUS_FILE="$E2E_WORK/status"
  E2E_STDERR_FILE="$E2E_WORK/stderr"
  trap e2e_cleanup EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

e2e_cleanup() {
  if [[ -n "$E2E_SOCKET" ]]; then tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true; fi
  if [[ -n "$E2E_CUPSD" ]]; then bash "$E2E_CUPSD_SCRIPT" end "$E2E_CUPSD" >/dev/null 2>&1 || true; fi
  local pid
  for pid in "${E2E_HOSTILE_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -n "$E2E_WORK" && -d "$E2E_WORK" && -z "${E2E_KEEP:-}" ]]; then rm -rf "$E2E_WORK"; fi
}

tmx() { tmux -L "$E2E_SOCKET" "$@"; }

# start_app [-s COLSxROWS] [-t TERM] [-c DIR] [-l LOCALE] [VAR=value ...] [-- ARG ...]
# Starts the binary in a detached session of its own (default 80x25, TERM=tmux-256color,
# working directory $E2E_RUN_DIR, LANG and LC_ALL C.UTF-8 unless -l names another locale). The platform variables of the caller's environment are
# removed first, so only the pairs given here reach the program (a pair with an empty value
# sets the variable empty). Arguments after "--" go to the binary. Its stderr goes to
# $E2E_STDERR_FILE, its exit status to $E2E_STATUS_FILE; the pane stays, untouched, after it
# ends so that its last screen can be read.
start_app() {
  local size="80x25" term="tmux-256color" dir="$E2E_RUN_DIR" locale="C.UTF-8"
  while [[ $# -gt 0 ]]; do
    case "$1" in
      -s) size=$2; shift 2 ;;
      -t) term=$2; shift 2 ;;
      -c) dir=$2; shift 2 ;;
      -l) locale=$2; shift 2 ;;
      *) break ;;
    esac
  done
  local -a vars=() args=()
  while [[ $# -gt 0 && "$1" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do vars+=("$1"); shift; done
  if [[ $# -gt 0 && "$1" == "--" ]]; then shift; fi
  args=("$@")

  # A second start replaces the session of the first.
  if [[ -n "$E2E_SOCKET" ]]; then tmx kill-server >/dev/null 2>&1 || true; fi
  rm -f "$E2E_STATUS_FILE" "$E2E_STDERR_FILE"
  local runner="$E2E_WORK/runner.sh"
  {
    # A handler (not an ignore, which the program would inherit) keeps the wrapper alive
    # when Ctrl+C reaches the whole foreground group, so the status is still recorded.
    echo "trap : INT"
    echo "cd $(printf %q "$dir") || exit 1"
    # Every TAGMORA_* variable of the caller's environment goes, whatever its name: a test sets
    # the ones it means.
    echo 'for name in $(env | sed -n "s/^\(TAGMORA_[A-Za-z0-9_]*\)=.*/\1/p"); do unset "$name"; done'
    printf 'env -u NO_COLOR'
    printf ' TERM=%q LANG=%q LC_ALL=%q' "$term" "$locale" "$locale"
    [[ ${#vars[@]} -gt 0 ]] && printf ' %q' "${vars[@]}"
    printf ' %q' "$E2E_BIN"
    [[ ${#args[@]} -gt 0 ]] && printf ' %q' "${args[@]}"
    printf ' 2>%q\n' "$E2E_STDERR_FILE"
    echo "echo \$? > $(printf %q "$E2E_STATUS_FILE.tmp")"
    echo "mv $(printf %q "$E2E_STATUS_FILE.tmp") $(printf %q "$E2E_STATUS_FILE")"
    # Stay alive, silent, like a shell waiting at its prompt: a dead pane would get tmux's
    # notice written below the program's last screen, scrolling it up a line.
    echo "exec sleep 86400"
  } >"$runner"

  local conf="$E2E_WORK/tmux.conf"
  cat >"$conf" <<EOF
set -g status off
set -g escape-time 0
set -g remain-on-exit on
set -g default-terminal "$term"
set -g history-limit 0
EOF
  tmx -f "$conf" new-session -d -s "$E2E_TARGET" -x "${size%x*}" -y "${size#*x}" "sh $(printf %q "$runner")" ||
    fail "tmux could not start a session"
}

# send_keys KEY...: tmux key names (Escape Enter F5 Up Down Left Right BSpace C-c) or
# single characters, each sent as one key.
send_keys() { tmx send-keys -t "$E2E_TARGET" "$@"; }
# type_text TEXT: the characters of TEXT literally.
type_text() { tmx send-keys -t "$E2E_TARGET" -l -- "$1"; }

# capture: the pane as plain text, trailing blanks kept. capture_e: with SGR attributes.
capture() { tmx capture-pane -p -N -t "$E2E_TARGET"; }
capture_e() { tmx capture-pane -p -e -N -t "$E2E_TARGET"; }

# row_text N: row N of the pane (1-based), padded with blanks to the pane's width.
row_text() {
  local line width
  line=$(capture | sed -n "${1}p")
  width=$(pane_size)
  width=${width%x*}
  while ((${#line} < width)); do line+=" "; done
  printf '%s' "$line"
}
# row_text_e N: row N with its SGR attributes.
row_text_e() { capture_e | sed -n "${1}p"; }
# cell_text ROW COL [LEN]: LEN characters (default 1) from column COL of row ROW.
cell_text() {
  local line
  line=$(row_text "$1")
  printf '%s' "${line:$(($2 - 1)):${3:-1}}"
}

pane_size() { tmx display-message -p -t "$E2E_TARGET" '#{pane_width}x#{pane_height}'; }
# resize COLS ROWS: changes the window's size, as a user dragging the terminal would.
resize() { tmx resize-window -t "$E2E_TARGET" -x "$1" -y "$2"; }

# app_running: true while the program has not ended.
app_running() { [[ ! -f "$E2E_STATUS_FILE" ]]; }

# wait_until DESCRIPTION [deadline] -- COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local what=$1 deadline=$E2E_DEADLINE
  shift
  if [[ "$1" != "--" ]]; then deadline=$1; shift; fi
  shift
  local end=$((SECONDS + deadline)) interval=0.02
  while true; do
    if "$@"; then return 0; fi
    if ((SECONDS >= end)); then fail "timed out after ${deadline}s waiting for $what"; fi
    sleep "$interval"
  done
}

screen_has() { capture | grep -qF -- "$1"; }
screen_lacks() { ! screen_has "$1"; }
row_has() { [[ "$(row_text "$1")" == *"$2"* ]]; }

# wait_for_text TEXT [deadline]: until TEXT appears anywhere on the screen.
wait_for_text() { wait_until "\"$1\" on the screen" "${2:-$E2E_DEADLINE}" -- screen_has "$1"; }
# wait_for_gone TEXT [deadline]: until TEXT is no longer on the screen.
wait_for_gone() { wait_until "\"$1\" to leave the screen" "${2:-$E2E_DEADLINE}" -- screen_lacks "$1"; }
# wait_for_row N TEXT [deadline]: until row N contains TEXT.
wait_for_row() { wait_until "\"$2\" on row $1" "${3:-$E2E_DEADLINE}" -- row_has "$1" "$2"; }

# wait_exit [deadline]: waits for the program to end and prints its exit status.
wait_exit() {
  wait_until "the program to end" "${1:-$E2E_DEADLINE}" -- test -f "$E2E_STATUS_FILE"
  cat "$E2E_STATUS_FILE"
}

# stderr_text: what the program wrote to stderr so far.
stderr_text() { cat "$E2E_STDERR_FILE" 2>/dev/null || true; }

dump_screen() {
  echo "---- screen ($(pane_size 2>/dev/null || echo '?')) ----"
  capture 2>/dev/null | awk '{ printf "%2d|%s|\n", NR, $0 }'
  echo "---- stderr ----"
  stderr_text
  echo "----------------"
}

# fail MESSAGE: reports the failure with the screen and stderr, and ends the script.
fail() {
  echo "FAIL $E2E_NAME: $*" >&2
  if [[ -n "$E2E_SOCKET" ]]; then dump_screen >&2; fi
  exit 1
}

# assert_eq EXPECTED ACTUAL WHAT
assert_eq() {
  [[ "$1" == "$2" ]] || fail "$3: expected [$1], got [$2]"
}

# assert_text ROW COL TEXT: TEXT stands on the screen from (ROW, COL).
assert_text() {
  local got
  got=$(cell_text "$1" "$2" "${#3}")
  [[ "$got" == "$3" ]] || fail "row $1 column $2: expected [$3], got [$got]"
}

# assert_row N TEXT: row N is exactly TEXT (padded with blanks to the pane's width).
assert_row() {
  local got width want=$2
  got=$(row_text "$1")
  width=$(pane_size)
  width=${width%x*}
  while ((${#want} < width)); do want+=" "; done
  [[ "$got" == "$want" ]] || fail "row $1: expected [$want], got [$got]"
}

pass() {
  echo "PASS $E2E_NAME"
  exit 0
}

# fill_current_label TITLE: fills the selected label from the disk under TITLE, from the main
# screen back to it.
fill_current_label() {
  send_keys Enter
  wait_for_text "► Enter/Edit Label Title ◄"
  type_text "$1"
  wait_for_text "$1"
  send_keys Enter
  wait_for_gone "Enter/Edit Label Title"
}

# quit_app: quits from the main screen (Escape, then y at the question); the program must end
# with status 0.
quit_app() {
  send_keys Escape
  wait_for_text "Do you want to quit"
  send_keys y
  assert_eq 0 "$(wait_exit)" "exit status"
}

# save_settings: F6 from the main screen and "Save Current Settings" in its menu; the menu stays
# open, with whatever the save shows over it.
save_settings() {
  send_keys F6
  wait_for_text "► Set Parameters ◄"
  send_keys Down Down Down Down Enter
}

# save_settings_back: save_settings, waits for the save to be done, and back to the main screen.
save_settings_back() {
  save_settings
  wait_for_text "Saving Current Settings"
  wait_for_gone "Saving Current Settings"
  send_keys Escape
  wait_for_gone "► Set Parameters ◄"
}

# begin_print: F3 from the main screen, and Enter at the ready notice.
begin_print() {
  send_keys F3
  wait_for_text "Ready printer and press ◄─┘ to begin"
  send_keys Enter
}

# The page the print tests print: labels 11 and 12 filled from a small disk.
# two_label_disk DISK EXPECTED: makes the disk, and the page's printer bytes in EXPECTED.
two_label_disk() {
  mkdir -p "$1/GAMES"
  : >"$1/readme.txt"
  : >"$1/setup.exe"
  python3 "$(dirname "${BASH_SOURCE[0]}")/print_expected.py" "$2" \
    11 "DISK ELEVEN" GAMES/ README.TXT SETUP.EXE -- 12 "DISK TWELVE" GAMES/ README.TXT SETUP.EXE ||
    fail "could not build the expected bytes"
}
# fill_two_labels: fills labels 12 and 11 of that page, from the main screen back to it.
fill_two_labels() {
  fill_current_label "DISK TWELVE"
  wait_for_text "► Twelve ◄"
  send_keys Left
  fill_current_label "DISK ELEVEN"
  wait_for_text "► Eleven ◄"
}

# skip WHY: the test cannot run on this machine (ctest counts it as skipped, not passed).
skip() {
  echo "SKIP $E2E_NAME: $*"
  exit 77
}

# start_cupsd: a CUPS scheduler of the test's own in $E2E_WORK/cups (never the machine's),
# answering on $E2E_CUPSD/cups.sock; the test skips when cupsd is not installed.
# cupsd_queue QUEUE [MODEL]: a queue on it printing to a loopback listener that keeps the bytes
# of its Nth job in $E2E_CUPSD/printer-QUEUE/job-N.bin: raw, or through the driver of MODEL.
start_cupsd() {
  local dir="$E2E_WORK/cups" status=0 output
  mkdir -p "$dir"
  # Its backends run as user lp, who must pass through the work folder to reach the spool.
  chmod o+x "$E2E_WORK"
  output=$(PRIVATE_CUPSD_OWNER=$$ bash "$E2E_CUPSD_SCRIPT" start "$dir" 2>&1) || status=$?
  ((status != 77)) || skip "$output"
  ((status == 0)) || fail "the test's own cupsd did not start: $output"
  E2E_CUPSD=$dir
}
cupsd_queue() {
  PRIVATE_CUPSD_OWNER=$$ bash "$E2E_CUPSD_SCRIPT" listener "$E2E_CUPSD" "printer-$1" || fail "no listener for $1"
  PRIVATE_CUPSD_OWNER=$$ bash "$E2E_CUPSD_SCRIPT" add-queue "$E2E_CUPSD" "$1" "printer-$1" "${2:-}" ||
    fail "no queue $1"
}

# start_hostile_scheduler MODE [HONEST]: a CUPS scheduler that never answers properly, on a
# loopback port of its own (tests/support/hostile_scheduler.py tells the modes; the first HONEST
# connections get a proper answer). Sets E2E_HOSTILE to its name for CUPS_SERVER (127.0.0.1:PORT)
# and E2E_HOSTILE_DIR to its folder.
start_hostile_scheduler() {
  E2E_HOSTILE_DIR=$(mktemp -d "$E2E_WORK/hostile.XXXXXX")
  python3 "$E2E_HOSTILE_SCRIPT" "$1" "$E2E_HOSTILE_DIR" $$ "${2:-0}" \
    >"$E2E_HOSTILE_DIR/out" 2>&1 &
  E2E_HOSTILE_PIDS+=($!)
  wait_until "the hostile scheduler's port" -- test -f "$E2E_HOSTILE_DIR/port"
  E2E_HOSTILE="127.0.0.1:$(cat "$E2E_HOSTILE_DIR/port")"
}
# hostile_waiting N: the last hostile scheduler holds N connections or more unanswered.
hostile_waiting() { [[ -f "$E2E_HOSTILE_DIR/log" && $(wc -l <"$E2E_HOSTILE_DIR/log") -ge $1 ]]; }

# process_ended PID: the process has ended (a child not yet waited for counts as ended).
process_ended() { [[ ! -e /proc/$1 || "$(sed 's/.*) //' "/proc/$1/stat" | cut -c1)" == Z ]]; }
# app_pid: the process id of the program start_app started.
app_pid() { ps -o pid= --ppid "$(tmx display-message -p -t "$E2E_TARGET" '#{pane_pid}')" | tr -d ' '; }

# run_batch ARG...: the program's batch mode with ARG..., TAGMORA_PRINTER unset and nothing on its
# input; what it writes in $E2E_WORK/out and $E2E_WORK/err, its exit status in $status.
run_batch() {
  status=0
  env -u TAGMORA_PRINTER "$E2E_BIN" batch "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null || status=$?
}

# as_nobody COMMAND...: runs COMMAND as the unprivileged user nobody (the caller being root).
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }

# now_ms: the time in milliseconds.
now_ms() { date +%s%3N; }
