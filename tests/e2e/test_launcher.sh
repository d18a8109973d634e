# The launcher: --help and -h, --version and -V, wrong arguments (a usage error: the problem and a
# line pointing at --help, status 2), every mode's --help and its command line read as the
# others', and no usable terminal.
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
  Usage /dev/usb/lp0 FIFO .pdf .png cups:QUEUE cups-raw:QUEUE --render "-a, --drive-a PATH" \
  "-b, --drive-b PATH" "-p, --printer DEST" "--stock NAME" "--settings FILE"; do
  grep -q -- "$word" "$out" || fail "--help does not mention $word"
done
[[ ! -s "$err" ]] || fail "--help wrote to stderr: $(cat "$err")"
wide=$(awk 'length($0) > 79' "$out")
[[ -z "$wide" ]] || fail "--help is wider than 80 columns: $wide"
cp "$out" "$E2E_WORK/help"

# Together, --help and --version (-h and -V) do what the first one asks, whatever else the
# command line holds (but as an option's value).
for asked in "-h:help" "--help --version:help" "--help --help:help" "--version --help:version" \
  "--version --version --help:version" "-V:version" "-h -V:help" "-V --help:version" "--help more:help" \
  "--version -x:version" "-a disk.img --help:help" "-p --help --version:version"; do
  args=${asked%%:*}
  # shellcheck disable=SC2086
  run $args
  assert_eq 0 "$status" "status for '$args'"
  [[ ! -s "$err" ]] || fail "'$args' wrote to stderr: $(cat "$err")"
  if [[ "${asked#*:}" == help ]]; then
    cmp -s "$out" "$E2E_WORK/help" || fail "'$args' did not print the help"
  else
    assert_eq "Tagmora 3.5" "$(cat "$out")" "output of '$args'"
  fi
done

run --version
assert_eq 0 "$status" "--version status"
assert_eq "Tagmora 3.5" "$(cat "$out")" "--version output"

try="Try 'tagmora --help' for more information."
for args in "-x:unknown option '-x'" "--helpme:unknown option '--helpme'" "extra:unexpected argument 'extra'" \
  "-hV:unknown option '-hV'" "-p --help:option -p needs a value"; do
  # shellcheck disable=SC2086
  run ${args%%:*}
  assert_eq 2 "$status" "status for '${args%%:*}'"
  assert_eq "tagmora: ${args#*:}"$'\n'"$try" "$(cat "$err")" "stderr for '${args%%:*}'"
  [[ ! -s "$out" ]] || fail "stdout not empty for '${args%%:*}'"
done

# Every mode answers --help (-h) with its own usage wherever it stands, but as an option's value.
cd "$E2E_WORK"
for asked in "batch --fit a.img --help:Usage: tagmora batch" "find x -h:Usage: tagmora find" \
  "--render --help:Usage: tagmora --render" "--render a.pcl out.pdf --sheet 3.5 -h:Usage: tagmora --render"; do
  # shellcheck disable=SC2086
  run ${asked%%:*}
  assert_eq 0 "$status" "status for '${asked%%:*}'"
  assert_eq "${asked#*:}" "$(head -n 1 "$out" | cut -d' ' -f1-3)" "the usage '${asked%%:*}' prints"
  [[ ! -s "$err" ]] || fail "'${asked%%:*}' wrote to stderr: $(cat "$err")"
  wide=$(awk 'length($0) > 79' "$out")
  [[ -z "$wide" ]] || fail "'${asked%%:*}' is wider than 80 columns: $wide"
done
[[ ! -e out.pdf ]] || fail "--render --help drew a page"

# And each reads its command line as the others do: an option once, a value that is none of the
# mode's long options, a name that begins with "-" after "--"; the problem, then the mode's help.
for args in "--render@--render: needs a print file and an output file (OUT.pdf or OUT.png)@--render " \
  "--render a.pcl b.txt@--render: the output file ends in .pdf or .png, not 'b.txt'@--render " \
  "--render -p.pcl out.pdf@--render: unknown option '-p.pcl'@--render " \
  "--render a.pcl b.pdf --sheet 3.5 --sheet=3.5@--render: option --sheet given twice@--render " \
  "find --json --json x@find: option --json given twice@find " \
  "find --catalogue --json x@find: option --catalogue needs a value@find " \
  "batch --fit --fit a.img@batch: option --fit given twice@batch "; do
  IFS=@ read -r line problem mode <<<"$args"
  # shellcheck disable=SC2086
  run $line
  assert_eq 2 "$status" "status for '$line'"
  assert_eq "tagmora $problem"$'\n'"Try 'tagmora $mode--help' for more information." \
    "$(sed 's/^tagmora: --render/tagmora --render/' "$err")" "stderr for '$line'"
  [[ ! -s "$out" ]] || fail "stdout not empty for '$line'"
done
printf '\033E\033&a6R\033&a5CHELLO\r\n\f' >-p.pcl
run --render -- -p.pcl out.pdf
assert_eq 0 "$status" "status of --render -- -p.pcl: $(cat "$err")"
[[ -s out.pdf ]] || fail "--render -- -p.pcl out.pdf drew nothing"
cd - >/dev/null
# A name that drives the terminal is shown, not sent.
run $'--\e]0;OWNED\a'
assert_eq "tagmora: unknown option '--\x1b]0;OWNED\x07'" "$(head -n 1 "$err")" "an escape in an argument"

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
