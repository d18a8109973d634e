# Printing two filled labels to a print file: the bytes of the page, an earlier print file kept
# until the first byte, and a second run in the same session adding a second complete page.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
out="$E2E_WORK/out.pcl"
expected="$E2E_WORK/expected.pcl"
printf 'EARLIER PAGE' >"$out"
two_label_disk "$disk" "$expected"

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$out"
wait_for_text "Quorvelle Disk Labeler"

fill_two_labels
assert_eq "EARLIER PAGE" "$(cat "$out")" "the print file before printing"

same_bytes() { cmp -s "$1" "$2"; }
print_page() {
  begin_print
  wait_until "the page in the print file" -- same_bytes "$out" "$1"
  wait_for_gone "Please wait while printing page"
  wait_for_gone "Ready printer"
}
print_page "$expected"

cat "$expected" "$expected" >"$E2E_WORK/two_pages.pcl"
print_page "$E2E_WORK/two_pages.pcl"
screen_has "► Eleven ◄" || fail "the labels are still filled after printing"

quit_app
pass
