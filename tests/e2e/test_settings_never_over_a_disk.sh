# Save Current Settings never writes over a disk. A settings file that is a disk image (by its
# content or its name), that leads to one, or that is a drive's own disk refuses the start in one
# line, with the terminal untouched; one that becomes a drive's disk while the program runs is
# not written when the settings are saved (DOS error 5 on the screen, the words on stderr once the
# program has ended). Batch mode reads a settings file and never writes one.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v mformat >/dev/null || fail "mtools is not installed"
export MTOOLS_SKIP_CHECK=1

cd "$E2E_RUN_DIR"
mformat -f 1440 -C -i d1.img -v KEEP ::
mformat -f 720 -C -i other.img -v OTHER ::
cp d1.img keep.img
echo "notes" >notes.img
sums() { md5sum d1.img keep.img other.img notes.img; }
before=$(sums)

# refused WORDS ARG...: the program ends at once, status 1, with one line on stderr holding WORDS.
refused() {
  local words=$1
  shift
  start_app -- "$@"
  assert_eq 1 "$(wait_exit)" "status for $*"
  local err
  err=$(stderr_text)
  assert_eq 1 "$(wc -l <<<"$err")" "lines on stderr for $*"
  assert_eq "$words" "$err" "the refusal for $*"
  [[ -z "$(capture | tr -d ' \n')" ]] || fail "the terminal was written to for $*"
  assert_eq "$before" "$(sums)" "the disks after $*"
  tmx kill-server
}

refused "tagmora: --settings: $E2E_RUN_DIR/keep.img is a disk image (nothing is written over one)" \
  -a other.img --settings keep.img
refused "tagmora: --settings: $E2E_RUN_DIR/keep.img is the disk of drive A: $E2E_RUN_DIR/keep.img (--drive-a)" \
  -a keep.img --settings keep.img
refused "tagmora: --settings: $E2E_RUN_DIR/notes.img is named as a disk image (nothing is written over one)" \
  --settings notes.img
ln -s other.img TAGMORA.DTA
refused "tagmora: settings file: $E2E_RUN_DIR/TAGMORA.DTA is a disk image (nothing is written over one)" \
  -a keep.img
rm TAGMORA.DTA
ln -s keep.img TAGMORA.DTA
refused "tagmora: settings file: $E2E_RUN_DIR/TAGMORA.DTA is the disk of drive A: $E2E_RUN_DIR/keep.img (--drive-a)" \
  -a keep.img
rm TAGMORA.DTA

# Batch mode reads the disk as settings and leaves it as it is.
env -u TAGMORA_PRINTER "$E2E_BIN" batch --settings keep.img -o "$E2E_WORK/p.pcl" d1.img \
  >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null && fail "batch took a disk for its settings"
assert_eq "$before" "$(sums)" "the disks after batch --settings keep.img"

# The settings file made a link to drive A:'s disk while the program runs: Save is refused.
start_app -- -a keep.img -p "$E2E_WORK/p.pcl"
wait_for_text "Quorvelle Disk Labeler"
ln -s keep.img TAGMORA.DTA
save_settings
wait_for_text "Unknown DOS Error Number : 5"
assert_eq "$before" "$(sums)" "the disks after the refused save"
send_keys Escape
wait_for_gone "Unknown DOS Error Number"
send_keys Escape
wait_for_gone "► Set Parameters ◄"
quit_app
assert_eq "tagmora: settings file: not written: $E2E_RUN_DIR/TAGMORA.DTA is the disk of drive A: $E2E_RUN_DIR/keep.img (--drive-a)" \
  "$(stderr_text)" "the words after the program ended"
assert_eq "$before" "$(sums)" "the disks at the end"
[[ -L TAGMORA.DTA ]] || fail "the link was replaced"

# The link gone, Save writes the settings file.
rm TAGMORA.DTA
start_app -- -a keep.img -p "$E2E_WORK/p.pcl"
wait_for_text "Quorvelle Disk Labeler"
save_settings_back
quit_app
assert_eq 24 "$(stat -c %s TAGMORA.DTA)" "the size of the saved settings file"
assert_eq "" "$(stderr_text)" "stderr after a save that worked"
pass
