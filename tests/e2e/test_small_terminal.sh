# A terminal smaller than 80x25 gets a notice; the main screen comes as soon as it is large
# enough, and comes back whole after the terminal shrinks and grows again. Escape or q leaves
# from the notice with status 0; other keys there are dropped.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_app -s 70x20
wait_for_text "needs a terminal of at least 80 x 25"
wait_for_text "70 x 20"
screen_lacks "Quorvelle" || fail "the main screen is drawn into a small terminal"
app_running || fail "the program ended in a small terminal"

resize 80 25
wait_for_text "Quorvelle Disk Labeler"
screen_lacks "needs a terminal" || fail "the notice stays after the terminal grew"
assert_text 1 4 "Quorvelle Disk Labeler"
assert_text 23 65 " Twelve "
assert_text 25 80 "┘"

# Too narrow only, then large again: every cell is back.
resize 79 25
wait_for_text "79 x 25"
resize 80 25
wait_for_text "Quorvelle Disk Labeler"
assert_text 4 3 "ESC  Cancel or Quit"
assert_text 23 65 " Twelve "
assert_text 1 80 "┐"

# Keys still work after all this.
send_keys Escape
wait_for_text "Do you want to quit Tagmora?"
send_keys y
assert_eq 0 "$(wait_exit)" "exit status"

# Leaving from the notice: q, Q or Escape (alone or behind keys that are dropped), also after
# the window was large once.
for keys in "q" "Q" "Escape" "x F5 Enter Escape"; do
  start_app -s 60x10
  wait_for_text "Escape or q leaves Tagmora."
  # shellcheck disable=SC2086
  send_keys $keys
  assert_eq 0 "$(wait_exit)" "exit status after '$keys' at the notice"
  assert_eq "" "$(stderr_text)" "stderr after '$keys'"
done
start_app -s 80x25
wait_for_text "Quorvelle Disk Labeler"
resize 50 25
wait_for_text "50 x 25"
send_keys q
assert_eq 0 "$(wait_exit)" "exit status after q once the window shrank"
pass
