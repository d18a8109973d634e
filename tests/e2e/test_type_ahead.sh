# Type-ahead is held in a keyboard buffer of 15 keys: a paste beyond that is dropped with the
# bell, and Ctrl+C behind a long paste ends the program at once, not after every pasted key's
# error tone.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

long_paste=$(printf 'x%.0s' $(seq 2000))

# The title editor takes what the buffer held: the first 15 keys of the paste.
start_app
wait_for_text "Quorvelle Disk Labeler"
send_keys Enter
wait_for_text "Enter/Edit Label Title"
type_text "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
wait_for_text "0123456789ABCDE░"
type_text "!"
wait_for_text "0123456789ABCDE!░"
send_keys C-c
assert_eq 130 "$(wait_exit)" "status after Ctrl+C in the title editor"
tmx kill-server

# At the main screen every pasted letter is a wrong key with its error tone; Ctrl+C right
# behind the paste still ends the run at once.
start_app
wait_for_text "Quorvelle Disk Labeler"
type_text "$long_paste"
send_keys C-c
assert_eq 130 "$(wait_exit 5)" "status after Ctrl+C behind a long paste"
pass
