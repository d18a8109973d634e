# The main screen at its exact places, the size change and the quit question.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_app
wait_for_text "Change Directory"

assert_text 1 4 "Quorvelle Disk Labeler"
assert_text 2 9 " Version 3.5"
assert_text 3 1 "┌──────────────────────────┐"
legend=(
  "4|ESC  Cancel or Quit"
  "6|←↕→  Select Labels"
  "8|◄─┘  Fill Label Array"
  "10|F1   Get Some Help"
  "12|F2   View Disk Files"
  "14|F3   Print Filled Labels"
  "16|F4   Clear Entire Page"
  "18|F5   Change Size  5¼\""
  "20|F6   Setup Parameters"
  "22|F7   Change Directory"
)
for line in "${legend[@]}"; do
  assert_text "${line%%|*}" 3 "${line#*|}"
  assert_text "${line%%|*}" 1 "│"
  assert_text "${line%%|*}" 28 "│"
done
# One drive: the frame closes at row 23 and there is no F8 line.
assert_text 23 1 "└──────────────────────────┘"
screen_lacks "Change Drive" || fail "F8 is offered with one drive"

# The twelve-label sheet, position 11 (Twelve) current.
names=("3|One|Two" "7|Three|Four" "11|Five|Six" "15|Seven|Eight" "19|Nine|Ten" "23|Eleven|Twelve")
for entry in "${names[@]}"; do
  IFS='|' read -r row left right <<<"$entry"
  row_has "$row" " $left " || fail "row $row lacks $left"
  row_has "$row" " $right " || fail "row $row lacks $right"
done
assert_text 23 65 " Twelve "
assert_text 1 80 "┐"

# F5: the nine-label sheet, nothing of the wider sheet left at its right edge.
send_keys F5
wait_for_text "Nine"
wait_for_row 18 '3½"'
assert_text 18 21 '3½"'
for row in $(seq 1 25); do
  assert_text "$row" 79 "  "
done
screen_lacks "Twelve" || fail "the twelve-label sheet is still shown"
assert_text 21 67 " Nine "

# And back.
send_keys F5
wait_for_text "Twelve"
assert_text 18 21 '5¼"'
assert_text 23 65 " Twelve "
assert_text 1 80 "┐"

# Escape, then N: the question goes and the program keeps running.
send_keys Escape
wait_for_text "Do you want to quit Tagmora?"
send_keys N
wait_for_gone "Do you want to quit Tagmora?"
app_running || fail "the program ended after N"
assert_text 1 4 "Quorvelle Disk Labeler"
assert_text 23 65 " Twelve "

# Escape, then y: the program ends with status 0 and its exit screen stays.
send_keys Escape
wait_for_text "Do you want to quit Tagmora?"
send_keys y
assert_eq 0 "$(wait_exit)" "exit status"
assert_text 8 37 "Tagmora"
assert_text 10 35 "Version 3.5"
assert_text 4 20 "╔"
assert_text 19 60 "╝"
screen_lacks "Quorvelle" || fail "the main screen is still shown after the exit"
assert_eq "" "$(stderr_text)" "stderr"
pass
