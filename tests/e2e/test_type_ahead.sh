# Type-ahead is held in a keyboard buffer of 256 keys: a burst beyond that is dropped with the
# bell, and Ctrl+C behind a long paste ends the program at once, not after every pasted key's
# error tone.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

long_paste=$(printf 'x%.0s' $(seq 2000))

# The title editor takes what the buffer held: of a burst of 254 Home keys and "1", "2" and
# "3", the 256 keys up to "2"; "3" does not fit and is dropped.
start_app
wait_for_text "Quorvelle Disk Labeler"
send_keys Enter
wait_for_text "Enter/Edit Label Title"
type_text "AB"
wait_for_text "AB░"
burst=()
for _ in $(seq 254); do burst+=(Home); done
send_keys "${burst[@]}" 1 2 3
wait_for_text "12AB░"
# Typing goes on at the cursor, after the burst's last key.
type_text "!"
wait_for_text "12!AB░"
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
