# Keys decode the same whatever TERM says: its own terminfo entry, one without Ctrl+End
# (screen-256color), and one that does not match what tmux sends (xterm-256color).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

for term in tmux-256color screen-256color xterm-256color; do
  start_app -t "$term"
  wait_for_text "Change Directory"

  send_keys F5
  wait_for_row 18 '3½"'
  send_keys F5
  wait_for_row 18 '5¼"'

  # The title editor: Home, End, Left, Backspace and Ctrl+End.
  send_keys Enter
  wait_for_text "Enter/Edit Label Title"
  type_text "ABCDE"
  wait_for_text "ABCDE"
  send_keys Home
  type_text "x"
  send_keys End
  type_text "y"
  wait_for_text "xABCDEy"
  send_keys Left Left BSpace
  wait_for_text "xABCEy"
  send_keys C-End
  wait_for_gone "xABCEy"
  type_text "ok"
  wait_for_text "ok"
  send_keys Escape
  wait_for_gone "Enter/Edit Label Title"

  send_keys Escape
  wait_for_text "Do you want to quit Tagmora?"
  send_keys y
  assert_eq 0 "$(wait_exit)" "$term: exit status"
  tmx kill-server
done
pass
