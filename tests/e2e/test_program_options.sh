# The interactive program's options drive a real run and win over their variables: -a names the
# disk that F2 lists and Enter fills, -p the print file that F3 writes byte for byte, --settings
# the file Save Current Settings writes (the start-up directory's TAGMORA.DTA left alone), -b
# offers F8, --stock starts on its stock's sheet. A --settings file not there is said before the
# screen starts; no printer may write into it. Usage errors are one line and the one pointing at
# --help, status 2.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
expected="$E2E_WORK/expected.pcl"
two_label_disk "$disk" "$expected"
mkdir -p "$E2E_WORK/other"
: >"$E2E_WORK/other/OTHER.TXT"
settings="$E2E_WORK/box settings.dta"
out="$E2E_WORK/option.pcl"

# Options against variables that name other things.
start_app TAGMORA_DRIVE_A="$E2E_WORK/other" TAGMORA_PRINTER="$E2E_WORK/variable.pcl" TAGMORA_STOCK=avery-5196 \
  -- -a "$disk" --printer="$out" --stock avery-5197 --settings "$settings"
wait_for_text "Quorvelle Disk Labeler"
wait_for_text "Twelve"
wait_for_row 18 '5¼"'
[[ "$(stderr_text)" == "tagmora: --settings: $settings: no such file (the defaults are used until it is saved)" ]] ||
  fail "the missing settings file is not said: $(stderr_text)"
screen_lacks "Change Drive" || fail "F8 is offered without drive B:"
send_keys F2
wait_for_text "SETUP.EXE"
screen_lacks "OTHER.TXT" || fail "F2 lists the variable's disk, not the option's"
send_keys Escape
wait_for_gone "SETUP.EXE"
fill_two_labels
begin_print
wait_until "the page in the option's print file" -- cmp -s "$out" "$expected"
wait_for_gone "Please wait while printing page"
[[ ! -e "$E2E_WORK/variable.pcl" && ! -e "$E2E_RUN_DIR/LPT1.PCL" ]] || fail "the variable's printer was written"

save_settings_back
quit_app
assert_eq 24 "$(stat -c %s "$settings")" "the size of the saved --settings file"
[[ ! -e "$E2E_RUN_DIR/TAGMORA.DTA" ]] || fail "TAGMORA.DTA was written instead of the --settings file"

# The saved file is read at the next start: no notice then. -b offers F8 with that drive.
start_app -- -a "$disk" -b "$E2E_WORK/other" -p "$E2E_WORK/second.pcl" --settings "$settings"
wait_for_text "Change Drive"
assert_eq "" "$(stderr_text)" "stderr with a settings file that is there"
send_keys F8
wait_for_text "Change Drive B:\\"
send_keys F2
wait_for_text "OTHER.TXT"
send_keys Escape
wait_for_gone "OTHER.TXT"
quit_app

# --stock made for the 3.5-inch sheet starts on it.
start_app -- -a "$disk" -p "$E2E_WORK/labels.pdf" --stock dymo-30258
wait_for_text "Nine"
wait_for_row 18 '3½"'
quit_app

# No printer may write into the --settings file, by any name.
ln -s "$settings" "$E2E_WORK/link.pcl"
start_app -- --settings "$settings" -p "$E2E_WORK/link.pcl"
assert_eq 1 "$(wait_exit)" "status of a printer that is the settings file"
[[ "$(stderr_text)" == "tagmora: --printer: "*"the settings file"* ]] ||
  fail "the refusal does not name the option and the settings file: $(stderr_text)"
assert_eq 24 "$(stat -c %s "$settings")" "the settings file after the refused start"

# Usage errors, before anything is opened. The stocks an unknown one is told are batch mode's
# list, the table's.
try="Try 'tagmora --help' for more information."
stocks=$("$E2E_BIN" batch --stock nope -o x.pdf x.img 2>&1 </dev/null |
  sed -n "s/^tagmora batch: --stock takes one of \(.*\), not 'nope'\$/\1/p")
[[ ", $stocks, " == *", avery-5197, "*", dymo-30258, "* ]] || fail "batch mode's list of the stocks: '$stocks'"
for args in "-a:option -a needs a value" "--drive-b=:option --drive-b needs a value, not an empty one" \
  "-p x -p y:option -p given twice" "--stock nope:--stock takes one of $stocks, not 'nope'" \
  "-a x extra:unexpected argument 'extra'"; do
  status=0
  # shellcheck disable=SC2086
  "$E2E_BIN" ${args%%:*} >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null || status=$?
  assert_eq 2 "$status" "status for '${args%%:*}'"
  assert_eq "tagmora: ${args#*:}"$'\n'"$try" "$(cat "$E2E_WORK/err")" "stderr for '${args%%:*}'"
done
pass
