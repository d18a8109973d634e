# Another user's links named LPT1.PCL and TAGMORA.DTA in a shared, sticky, world-writable
# start-up folder are not followed: loading, printing and saving are refused with access denied
# and the file they point to (the user's own) is left as it was. The links are planted by
# "nobody", which needs root to switch to.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

if [[ $(id -u) != 0 ]]; then
  echo "SKIP $E2E_NAME: needs root to plant links as another user (nobody)"
  exit 0
fi
command -v setpriv >/dev/null || { echo "SKIP $E2E_NAME: setpriv is not installed"; exit 0; }


chmod 755 "$E2E_WORK"
shared="$E2E_WORK/shared"
mkdir -p "$shared"
chmod 1777 "$shared"
victim="$E2E_WORK/victim.txt"
printf 'precious' >"$victim"
as_nobody ln -s "$victim" "$shared/LPT1.PCL" || fail "nobody could not plant LPT1.PCL"
as_nobody ln -s "$victim" "$shared/TAGMORA.DTA" || fail "nobody could not plant TAGMORA.DTA"
disk="$E2E_WORK/disk"
mkdir -p "$disk"
: >"$disk/readme.txt"

dismiss_access_denied() {
  wait_for_text "Unknown DOS Error Number : 5"
  send_keys Escape
  wait_for_gone "Unknown DOS Error Number : 5"
}

start_app -c "$shared" TAGMORA_DRIVE_A="$disk"
dismiss_access_denied
wait_for_text "File TAGMORA.DTA Corrupted!  Restoring Defaults Settings."
send_keys Escape
wait_for_gone "Corrupted!"

# Print a filled label: the print file is refused.
send_keys Enter
wait_for_text "► Enter/Edit Label Title ◄"
type_text "MINE"
send_keys Enter
wait_for_text "► Twelve ◄"
begin_print
dismiss_access_denied

# Save the settings: refused too.
send_keys F6
wait_for_text "► Set Parameters ◄"
send_keys Down Down Down Down Enter
dismiss_access_denied
send_keys Escape
wait_for_gone "Set Parameters"

quit_app

assert_eq "precious" "$(cat "$victim")" "the file the planted links point to"
for name in LPT1.PCL TAGMORA.DTA; do
  [[ -L "$shared/$name" && $(stat -c %u "$shared/$name") == 65534 ]] || fail "$name is no longer nobody's link"
done
assert_eq "LPT1.PCL TAGMORA.DTA" "$(ls -A "$shared" | sort | tr '\n' ' ' | sed 's/ $//')" "the shared folder's names"
pass
