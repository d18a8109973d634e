# Names a label leaves out are told where the program speaks for itself, and nowhere else: a
# batch run to a PNG proof (with --fit too) says on stdout which label leaves out how many of its
# names and writes the same below the labels of the proof; the dry-run table has a column of them; the
# interactive program's proof says it too, while F2 stays as it was.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
set -e
ink_below() { python3 "$(dirname "$0")/png_ink.py" --dark-rows "$1" 1650 "$2"; }

cd "$E2E_WORK"
mkdir MANY FEW
for n in $(seq 1 61); do : >"MANY/F$n.TXT"; done
for n in 1 2 3; do : >"FEW/G$n.TXT"; done

# Batch to a proof: the count and advice, then the label that leaves names out.
run_batch --title "{name}" -o proof.png FEW MANY
assert_eq 0 "$status" "status of the proof: $(cat err)"
assert_eq "label 2 (MANY): 45 of 61 names, 16 left out" "$(tail -n 1 out)" "stdout's last line"
assert_eq 1 "$(grep -c 'left out' out)" "lines of names left out"
# The 5.25-inch sheet's labels end 10 inches (1500 pixels) down; the words stand below them.
((($(ink_below 1502 proof.png)) > 200)) || fail "nothing is written below the labels of the proof"
# Label 11's names run past the bottom row, in red: the words stand below the last of them.
run_batch --title "{name}" --start 11 -o spilled.png MANY
assert_eq 0 "$status" "status of the spilled proof: $(cat err)"
read -r first_told last_red < <(python3 "$(dirname "$0")/png_ink.py" --ink-rows 1502 "$E2E_WORK/spilled.png")
((last_red > 1502)) || fail "label 11's names do not run past the labels (last red row $last_red)"
((first_told > last_red + 4)) || fail "the words below the labels (from row $first_told) lie on the names (to row $last_red)"
# With --fit the pages wait for the run's end, and keep what they leave out.
run_batch --fit --title "{name}" -o fitted.png FEW MANY
assert_eq 0 "$status" "status of the fitted proof: $(cat err)"
assert_eq "label 2 (MANY): 45 of 61 names, 16 left out" "$(tail -n 1 out)" "stdout's last line with --fit"
((($(ink_below 1502 fitted.png)) > 200)) || fail "nothing is written below the labels of the fitted proof"
run_batch --title "{name}" -o few.png FEW
assert_eq 0 "$(ink_below 1502 few.png)" "ink below the labels of a proof that leaves nothing out"
# Not to a PDF or a print file: their stdout is as it was.
run_batch --title "{name}" -o proof.pdf FEW MANY
assert_eq "" "$(cat out)" "stdout of a run to a PDF"

# The dry-run table.
run_batch --title "{name}" --dry-run FEW MANY
assert_eq "page  pos names left out  title" "$(head -n 1 out | cut -c1-31)" "the table's heading"
[[ "$(sed -n 2p out)" == "   1    1     3        0  FEW "* ]] || fail "row 1: $(sed -n 2p out)"
[[ "$(sed -n 3p out)" == "   1    2    45       16  MANY "* ]] || fail "row 2: $(sed -n 3p out)"

# Interactively: F2 keeps its words, and a proof tells the count as batch mode tells it: the
# words below the labels are those of batch's proof of the same label, pixel for pixel.
run_batch --title "{name}" --start 12 -o batch12.png MANY
assert_eq "label 12 (MANY): 45 of 61 names, 16 left out" "$(tail -n 1 out)" "batch's words for label 12"
start_app TAGMORA_DRIVE_A="$E2E_WORK/MANY" TAGMORA_PRINTER="$E2E_WORK/interactive.png"
wait_for_text "Quorvelle Disk Labeler"
send_keys F2
wait_for_text "These 45 *.* Files Were Found On A:\\ Drive"
send_keys Escape
wait_for_gone "Files Were Found"
fill_current_label "MANY"
wait_for_text "► Twelve ◄"
begin_print
wait_until "the proof" -- test -s "$E2E_WORK/interactive.png"
wait_for_gone "Please wait while printing page"
((($(ink_below 1502 interactive.png)) > 200)) || fail "the interactive proof tells nothing below its labels"
assert_eq "$(ink_below 1502 batch12.png)" "$(ink_below 1502 interactive.png)" \
  "ink below the labels of the interactive proof and of batch's"
quit_app
pass
