# With TAGMORA_DRIVE_B set there are two drives: the legend gets its F8 line and the frame
# reaches the bottom row.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

mkdir -p "$E2E_WORK/a" "$E2E_WORK/b"
start_app TAGMORA_DRIVE_A="$E2E_WORK/a" TAGMORA_DRIVE_B="$E2E_WORK/b"
wait_for_text "Change Directory"
assert_text 24 3 "F8   Change Drive A:\\"
assert_text 24 1 "│"
assert_text 24 28 "│"
assert_text 23 1 "│"
assert_text 25 1 "└──────────────────────────┘"
tmx kill-server

# An empty TAGMORA_DRIVE_B is no drive B.
start_app TAGMORA_DRIVE_B=
wait_for_text "Change Directory"
screen_lacks "Change Drive" || fail "F8 offered with TAGMORA_DRIVE_B empty"
assert_text 23 1 "└"
pass
