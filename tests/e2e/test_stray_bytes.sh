# A byte that is not UTF-8 is dropped with the bell and the program goes on: the keys after it
# act, and the labels filled before are kept.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

bell_rang() { [[ "$(tmx display-message -p -t "$E2E_TARGET" '#{window_bell_flag}')" == 1 ]]; }
screen_differs_from() { [[ "$(capture)" != "$1" ]]; }

disk="$E2E_WORK/disk"
mkdir -p "$disk"
: >"$disk/readme.txt"
start_app TAGMORA_DRIVE_A="$disk"
wait_for_text "Quorvelle Disk Labeler"
send_keys Enter
wait_for_text "Enter/Edit Label Title"
type_text "Utilities 1"
send_keys Enter
wait_for_text "► Twelve ◄"
wait_for_gone "Enter/Edit Label Title"

bell_rang && fail "the bell rang before any stray byte"
send_keys -H ff
wait_until "the bell for a stray byte" "$E2E_DEADLINE" -- bell_rang

# Each stray byte followed by an arrow key: the arrow still moves the label pointer.
for byte in e1 ff c3 80; do
  before=$(capture)
  send_keys -H "$byte"
  send_keys Up
  wait_until "Up to move the pointer after byte $byte" "$E2E_DEADLINE" -- screen_differs_from "$before"
  app_running || fail "the program ended after byte $byte"
  screen_has "► Twelve ◄" || fail "the filled label was lost after byte $byte"
done

# In the title editor the characters around a stray byte are typed.
send_keys Enter
wait_for_text "Enter/Edit Label Title"
type_text "ab"
send_keys -H c3
type_text "c"
send_keys -H ff 80
type_text "d"
wait_for_text "abcd░"
send_keys Escape
wait_for_gone "Enter/Edit Label Title"

quit_app
pass
