# A window larger than 80x25 shows the screen centred, the rest blank: at 100x31 the title stands
# 3 rows down and 10 columns further in than at 80x25. The cursor of an edit field, typing, a
# window that grows or shrinks (back to 80x25, below it to the notice, larger again) and the
# exit all work as at 80x25.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

mkdir -p "$E2E_WORK/disk"
: >"$E2E_WORK/disk/README.TXT"

# blank_rows FIRST LAST: rows FIRST to LAST hold nothing but blanks.
blank_rows() {
  local row
  for ((row = $1; row <= $2; row++)); do
    [[ -z "$(row_text "$row" | tr -d ' ')" ]] || fail "row $row is not blank: [$(row_text "$row")]"
  done
}
# blank_columns ROW FIRST LAST: columns FIRST to LAST of ROW are blank.
blank_columns() {
  local text
  text=$(cell_text "$1" "$2" $(($3 - $2 + 1)))
  [[ -z "${text// /}" ]] || fail "row $1 columns $2-$3 are not blank: [$text]"
}
cursor_at() { tmx display-message -p -t "$E2E_TARGET" '#{cursor_y},#{cursor_x}'; }

start_app -s 100x31 TAGMORA_DRIVE_A="$E2E_WORK/disk"
wait_for_text "Quorvelle Disk Labeler"
assert_text 4 14 "Quorvelle Disk Labeler"
assert_text 4 90 "┐"
assert_text 28 90 "┘"
assert_text 26 75 " Twelve "
blank_rows 1 3
blank_rows 29 31
for row in 4 16 28; do
  blank_columns "$row" 1 10
  blank_columns "$row" 91 100
done

# An edit field's cursor stands where its text goes, inside the centred screen.
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "CENTRED"
wait_for_text "CENTRED"
title_row=$(capture | grep -n "CENTRED" | head -n 1 | cut -d: -f1)
title_line=$(row_text "$title_row")
before=${title_line%%CENTRED*}
title_col=$((${#before} + 1))
[[ "$(cursor_at)" == "$((title_row - 1)),$((title_col - 1 + 7))" ]] ||
  fail "the cursor is at $(cursor_at) (0-based), not after CENTRED at row $title_row column $title_col"
send_keys Enter
wait_for_text "► Twelve ◄"
assert_text 26 74 "► Twelve ◄"

# Back to 80x25: the screen at the top-left, whole.
resize 80 25
wait_until "the title at the top-left" -- row_has 1 "   Quorvelle Disk Labeler"
assert_text 1 4 "Quorvelle Disk Labeler"
assert_text 23 64 "► Twelve ◄"
assert_text 25 80 "┘"
# Below 80x25: the notice, as ever; then a larger window again, centred anew.
resize 90 24
wait_for_text "90 x 24"
resize 120 41
wait_for_text "Quorvelle Disk Labeler"
screen_lacks "needs a terminal" || fail "the notice stays after the window grew"
assert_text 9 24 "Quorvelle Disk Labeler"
assert_text 31 84 "► Twelve ◄"
blank_rows 1 8
blank_rows 34 41

send_keys Escape
wait_for_text "Do you want to quit Tagmora?"
send_keys y
assert_eq 0 "$(wait_exit)" "exit status"
pass
