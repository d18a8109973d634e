# The launcher: --help, --version, wrong arguments, and no usable terminal.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

out="$E2E_WORK/out" err="$E2E_WORK/err"
run() {
  set +e
  "$E2E_BIN" "$@" >"$out" 2>"$err" </dev/null
  status=$?
  set -e
}

run --help
assert_eq 0 "$status" "--help status"
for word in TAGMORA_DRIVE_A TAGMORA_DRIVE_B "disk image" "block device" TAGMORA_PRINTER NO_COLOR F1 F8 Esc \
  Usage /dev/usb/lp0 FIFO .pdf .png cups:QUEUE cups-raw:QUEUE --render; do
  grep -q -- "$word" "$out" || fail "--help does not mention $word"
done
[[ ! -s "$err" ]] || fail "--help wrote to stderr: $(cat "$err")"
wide=$(awk 'length($0) > 79' "$out")
[[ -z "$wide" ]] || fail "--help is wider than 80 columns: $wide"
cp "$out" "$E2E_WORK/help"

# Together, --help and --version do what the first one asks.
for args in "--help --version" "--help --help" "--version --help" "--version --version --help"; do
  # shellcheck disable=SC2086
  run $args
  assert_eq 0 "$status" "status for '$args'"
  [[ ! -s "$err" ]] || fail "'$args' wrote to stderr: $(cat "$err")"
  if [[ "$args" == --help* ]]; then
    cmp -s "$out" "$E2E_WORK/help" || fail "'$args' did not print the help"
  else
    assert_eq "Tagmora 3.5" "$(cat "$out")" "output of '$args'"
  fi
done

run --version
assert_eq 0 "$status" "--version status"
assert_eq "Tagmora 3.5" "$(cat "$out")" "--version output"

for args in "-x" "--helpme" "extra" "--help more" "--version -x"; do
  # shellcheck disable=SC2086
  run $args
  assert_eq 2 "$status" "status for '$args'"
  grep -q "Usage" "$err" || fail "no usage on stderr for '$args'"
  [[ ! -s "$out" ]] || fail "stdout not empty for '$args'"
done

# No terminal at all: one line on stderr, status 1.
run
assert_eq 1 "$status" "status without a terminal"
assert_eq 1 "$(wc -l <"$err")" "lines on stderr without a terminal"
[[ ! -s "$out" ]] || fail "output written without a terminal"

# A terminal type that terminfo does not know.
start_app -t unknown-terminal-type
assert_eq 1 "$(wait_exit)" "status with TERM unknown"
err_text=$(stderr_text)
assert_eq 1 "$(wc -l <<<"$err_text")" "lines on stderr with TERM unknown"
[[ "$err_text" == *unknown-terminal-type* ]] || fail "the error does not name the terminal type: $err_text"
[[ -z "$(capture | tr -d ' \n')" ]] || fail "the terminal was written to"
pass
