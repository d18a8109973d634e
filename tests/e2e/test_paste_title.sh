# A pasted title is stored whole. "DOS 6.22 VIA CUPS-PDF" sent as one burst of keys (tmux
# send-keys -l) and as a bracketed paste (paste-buffer -p, which tmux brackets only because
# the program asked for it) both reach the printed bytes whole; in the bracketed paste the line
# breaks become blanks and none of them accepts the field. On its way out, by quitting and by
# Ctrl+C, the program turns bracketed paste off again, as the bytes it sent to the terminal show.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

title="DOS 6.22 VIA CUPS-PDF"
disk="$E2E_WORK/disk"
out="$E2E_WORK/out.pcl"
mkdir -p "$disk"
: >"$disk/readme.txt"

# record FILE: what the program sends to the terminal from now on goes to FILE as well.
record() { tmx pipe-pane -t "$E2E_TARGET" -O "cat >>$(printf %q "$1")"; }
bracketed_paste_off() { grep -qF $'\e[?2004l' "$1"; }

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$out"
wait_for_text "Quorvelle Disk Labeler"
record "$E2E_WORK/quit.out"

send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "$title"
wait_for_text "$title░"
send_keys Enter
wait_for_text "► Twelve ◄"

send_keys Left
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
tmx set-buffer -b title "$(printf 'DOS 6.22\nVIA CUPS-PDF\n')"$'\n'
tmx paste-buffer -p -b title -t "$E2E_TARGET"
wait_for_text "$title░"
screen_has "► Enter/Edit Label Title ◄" || fail "a line break of the paste accepted the title"
send_keys Enter
wait_for_text "► Eleven ◄"

begin_print
wait_for_gone "Please wait while printing page"
assert_eq 2 "$(grep -aoF "$title" "$out" | wc -l)" "whole titles in the printed bytes"
quit_app
wait_until "bracketed paste turned off after quitting" -- bracketed_paste_off "$E2E_WORK/quit.out"

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$out"
wait_for_text "Quorvelle Disk Labeler"
record "$E2E_WORK/break.out"
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
send_keys C-c
assert_eq 130 "$(wait_exit)" "status after Ctrl+C"
wait_until "bracketed paste turned off after Ctrl+C" -- bracketed_paste_off "$E2E_WORK/break.out"
pass
