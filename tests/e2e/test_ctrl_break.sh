# Ctrl+C ends the program at once with status 130 and "^C", without the exit screen, the
# terminal restored; so do SIGTERM and SIGHUP (128 + the signal).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The program's own process (the pane runs it under a small wrapper shell).
app_pid() {
  local shell
  shell=$(tmx display-message -p -t "$E2E_TARGET" '#{pane_pid}')
  pgrep -P "$shell" -x tagmora || pgrep -P "$shell" | head -1
}

check_restored() {
  screen_lacks "Quorvelle" || fail "$1: the program's screen is still shown"
  screen_lacks "Version 3.5" || fail "$1: the exit screen was shown"
  [[ "$(tmx display-message -p -t "$E2E_TARGET" '#{alternate_on}')" == 0 ]] ||
    fail "$1: the terminal was left on the alternate screen"
}

# At the main screen.
start_app
wait_for_text "Change Directory"
send_keys C-c
assert_eq 130 "$(wait_exit)" "status after Ctrl+C"
wait_for_text "^C"
check_restored "Ctrl+C"
tmx kill-server

# Inside a dialog, with keys typed ahead behind it.
start_app
wait_for_text "Change Directory"
send_keys Escape
wait_for_text "Do you want to quit Tagmora?"
send_keys C-c y
assert_eq 130 "$(wait_exit)" "status after Ctrl+C in the quit question"
check_restored "Ctrl+C in a dialog"
tmx kill-server

for signal in TERM HUP; do
  start_app
  wait_for_text "Change Directory"
  pid=$(app_pid)
  [[ -n "$pid" ]] || fail "no program process found"
  kill -s "$signal" "$pid"
  expected=$((128 + $(kill -l "$signal")))
  assert_eq "$expected" "$(wait_exit)" "status after SIG$signal"
  check_restored "SIG$signal"
  screen_lacks "^C" || fail "SIG$signal: ^C shown"
  tmx kill-server
done
pass
