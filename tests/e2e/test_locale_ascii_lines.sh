# In the C locale (a serial console's) every line batch mode, --render and --help write is ASCII:
# the advice's ranges as 3-4 and the sheet as 5 1/4", a name's other characters as their bytes
# (\xc3\xbc); in a UTF-8 locale the same lines keep their en dash, their fraction and the name.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1

cd "$E2E_WORK"
printf 'x' >README.TXT
mformat -f 720 -C -i disk.img -v ASCII :: || fail "mformat failed"
mcopy -i disk.img README.TXT :: || fail "mcopy failed"
python3 "$(dirname "$0")/print_expected.py" page.pcl 11 "DISK ELEVEN" GAMES/ README.TXT -- 12 "DISK TWELVE" SETUP.EXE ||
  fail "could not build the print file"

# runs LOCALE NAME ARG...: the program with ARG... in LOCALE, its stdout in NAME.out and its
# stderr in NAME.err.
runs() {
  local locale=$1 name=$2
  shift 2
  env -u TAGMORA_PRINTER LC_ALL="$locale" "$E2E_BIN" "$@" >"$name.out" 2>"$name.err" </dev/null || true
}
# high NAME: the bytes above 7Fh in NAME.out and NAME.err.
high() { cat "$1.out" "$1.err" | LC_ALL=C tr -d '\000-\177' | wc -c; }

for locale in C C.UTF-8; do
  runs "$locale" help --help
  runs "$locale" batch-help batch --help
  runs "$locale" render --render page.pcl proof.png
  runs "$locale" batch batch -o p.png disk.img "Müller.img"
  runs "$locale" refused batch -o "Müller/p.pcl" disk.img
  grep -q "TAGMORA_DRIVE_A" help.out || fail "no usage in $locale: $(cat help.out)"
  grep -q "^Usage: tagmora batch" batch-help.out || fail "no batch usage in $locale"
  if [[ $locale == C ]]; then
    for name in help batch-help render batch refused; do
      assert_eq 0 "$(high "$name")" "bytes above 7Fh that $name wrote in the C locale"
    done
    dash=- quarter=' 1/4' name='M\xc3\xbcller'
  else
    dash=$'\xe2\x80\x93' quarter=$'\xc2\xbc' name=Müller
  fi
  grep -qF "page 1: fits with start row 3${dash}9 and left margin 2 (F6, Set 5${quarter}\" Label Margins)" render.out ||
    fail "the advice of --render in $locale: $(cat render.out)"
  grep -qF "page 1: fits best with start row " batch.out || fail "the advice of batch in $locale: $(cat batch.out)"
  grep -qF "(F6, Set 5${quarter}\" Label Margins)" batch.out || fail "the sheet of batch in $locale: $(cat batch.out)"
  assert_eq "tagmora: $name.img: no such file" "$(cat batch.err)" "the error line in $locale"
  assert_eq "tagmora batch: -o: the folder $E2E_WORK/$name does not exist" "$(cat refused.err)" \
    "the refusal in $locale"
done

# The interactive program's start-up refusal, likewise.
start_app -l C TAGMORA_PRINTER="$E2E_WORK/Müller/LPT1.PCL"
assert_eq 1 "$(wait_exit)" "status of the refused start"
assert_eq "tagmora: TAGMORA_PRINTER: the folder $E2E_WORK/M\\xc3\\xbcller does not exist" "$(stderr_text)" \
  "the refusal in the C locale"
pass
