# In a locale that is not UTF-8 (the C locale of a serial console) no byte above 7Fh reaches the
# terminal: frames and arrows come in the terminal's line drawing (tmux keeps each such cell as
# its VT100 letter, between SO and SI in a capture with attributes), other glyphs as ASCII, the
# exit screen too; keys work as in any locale.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v script >/dev/null || skip "script (util-linux) is not installed"

# The bytes the program writes, as the terminal gets them: it runs under script(1), which
# passes them on to the pane and keeps a copy.
sent="$E2E_WORK/sent"
real=$E2E_BIN
E2E_BIN="$E2E_WORK/recorded.sh"
printf '#!/bin/sh\nexec script -qefc "$(printf "%%s " %q "$@")" %q\n' "$real" "$sent" >"$E2E_BIN"
chmod 755 "$E2E_BIN"

mkdir -p "$E2E_WORK/disk/GAMES"
: >"$E2E_WORK/disk/README.TXT"
start_app -l C TAGMORA_DRIVE_A="$E2E_WORK/disk"
wait_for_text "Quorvelle Disk Labeler"
assert_text 4 3 "ESC  Cancel or Quit"
# The main frame: corners and lines are line drawing, the legend's arrows too (up-down has none).
assert_text 1 80 "k"
assert_text 25 80 "j"
assert_text 3 1 "lqqqqqqqqqqqqqqqqqqqqqqqqqqk"
assert_text 6 3 ",|+  Select Labels"
assert_text 8 3 ",qj  Fill Label Array"
assert_text 18 3 "F5   Change Size  5%\""
# tmux carries the line-drawing set from one row to the next: before row 3's frame it was last
# switched on (SO), not off (SI).
before=$(capture_e | sed -n 1,3p | tr -d '\n')
before=${before%%lqqqqqqqqqqqqqqqqqqqqqqqqqqk*}
[[ "$before" == *$'\x0e'* && "${before##*$'\x0e'}" != *$'\x0f'* ]] ||
  fail "row 3's frame is not line drawing: $(capture_e | sed -n 1,3p | cat -v)"
# The sheet's full blocks: blanks in reverse video.
[[ "$(row_text_e 2)" == *$'\e[7m'* ]] || fail "row 2 has no reverse video: $(row_text_e 2 | cat -v)"

# Keys as in any locale: a label filled, its marks in line drawing.
send_keys Enter
wait_for_text "+ Enter/Edit Label Title ,"
type_text "C LOCALE"
send_keys Enter
wait_for_text "+ Twelve ,"
send_keys Escape
wait_for_text "Do you want to quit"
send_keys y
assert_eq 0 "$(wait_exit)" "exit status"
# The exit screen stays, in the same line drawing.
wait_for_text "Made for people who still"
[[ "$(capture | sed -n 4p)" == *lqqqq* ]] || fail "the exit screen's frame: $(capture | sed -n 4p)"

wait_until "the recorded output" -- test -s "$sent"
high=$(LC_ALL=C tr -d '\000-\177' <"$sent" | wc -c)
assert_eq 0 "$high" "bytes above 7Fh sent to the terminal"
grep -qaF "$(tput -T tmux-256color smacs)" "$sent" || fail "the line-drawing set was never switched on"

# The same session in UTF-8 sends the glyphs themselves.
start_app TAGMORA_DRIVE_A="$E2E_WORK/disk"
wait_for_text "Quorvelle Disk Labeler"
assert_text 1 80 "┐"
assert_text 6 3 "←↕→  Select Labels"
send_keys Escape
wait_for_text "Do you want to quit"
send_keys y
assert_eq 0 "$(wait_exit)" "exit status in UTF-8"
pass
