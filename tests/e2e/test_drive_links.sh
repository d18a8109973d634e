# A link in the drive's folder that leads out of it (to /etc, or to a folder beside the drive)
# is not listed and cannot be entered, as if it were broken; a link inside the drive works.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
outside="$E2E_WORK/outside"
mkdir -p "$disk/INSIDE" "$outside"
: >"$disk/INSIDE/inner.txt"
: >"$outside/secret.txt"
ln -s INSIDE "$disk/IN"
ln -s "$outside" "$disk/OUT"
ln -s /etc "$disk/ETC"
ln -s ../outside/secret.txt "$disk/leak.txt"

# F7 to a folder (typed anew: Ctrl+End clears the field), then F2 lists
# it; Escape closes the list or the error message.
view_directory() {
  send_keys F7
  wait_for_text "► Change Directory ◄"
  send_keys C-End
  type_text "$1"
  wait_for_text "A:\\$1░"
  send_keys Enter
  wait_for_gone "► Change Directory ◄"
  send_keys F2
}

start_app TAGMORA_DRIVE_A="$disk"
wait_for_text "Quorvelle Disk Labeler"
send_keys F2
wait_for_text "These 2 *.* Files Were Found On A:\\ Drive"
for name in OUT ETC LEAK.TXT; do
  screen_lacks "$name" || fail "the root lists $name, a link leading out of the drive"
done
send_keys Escape
wait_for_gone "Files Were Found"

view_directory 'in\'
wait_for_text "INNER.TXT"
send_keys Escape
wait_for_gone "INNER.TXT"

for folder in 'out\' 'etc\' 'in\..\out\'; do
  view_directory "$folder"
  wait_for_text "Invalid Path!"
  screen_lacks "SECRET.TXT" || fail "$folder lists the folder beside the drive"
  send_keys Escape
  wait_for_gone "Invalid Path!"
done

quit_app
pass
