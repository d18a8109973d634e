# Printing to a PNG proof: each F3 writes the page on the outlines of the label stock, with the
# lines outside their own label in red and, in the margin above the stock, the count and the
# advice. Labels 11 and 12 of a small disk fit at the default start row, but for label 12's
# separator: at left margin 3 it ends past the printer's right edge, which drops its last
# character, and it alone is red; moved to start row 15 with F6 the labels run off the stock, and
# the next proof shows them red.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
two_label_disk "$disk" "$E2E_WORK/expected.pcl"
proof="$E2E_WORK/proof.png"

# "DARK RED": dark pixels in the band above the stock, red pixels anywhere.
ink() { python3 "$(dirname "$0")/png_ink.py" "$1"; }

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$proof"
wait_for_text "Quorvelle Disk Labeler"
fill_two_labels
begin_print
wait_until "the first proof" -- test -s "$proof"
wait_for_gone "Please wait while printing page"
read -r dark red < <(ink "$proof")
((dark > 500)) || fail "no note in the margin of the first proof ($dark dark pixels)"
((red > 0 && red < 2000)) || fail "label 12's separator, cut short, is not alone red ($red red pixels)"
first_red=$red
# 150 dots an inch, as pixels a metre, so that a viewer shows the proof life size.
assert_eq "5906 5906 1" "$(python3 "$(dirname "$0")/png_ink.py" --phys "$proof")" "the proof's pHYs"

send_keys F6
wait_for_text "► Set Parameters ◄"
send_keys Enter
wait_for_text '► Settings For 5¼" Disk Labels ◄'
send_keys Right Right Right Right Right Right Right Right Right Enter # start row 6 -> 15
wait_for_gone "Settings For"
send_keys Escape
wait_for_gone "► Set Parameters ◄"
begin_print
wait_until "the second proof" -- test -s "$E2E_WORK/proof-2.png"
wait_for_gone "Please wait while printing page"
read -r dark red < <(ink "$E2E_WORK/proof-2.png")
((dark > 500)) || fail "no note in the margin of the second proof ($dark dark pixels)"
((red > first_red + 500)) || fail "the labels below the stock are not red ($red red pixels, $first_red in the first proof)"
quit_app
pass
