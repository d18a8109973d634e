# Names from outside cannot act: an image file whose name holds escape sequences and bells shows
# them as \x1b and \x07 in the --dry-run table and the error lines (the terminal keeps its title
# and its screen), and the CSV catalogue holds them as U+FFFD; a volume label or file name that
# begins like a formula is a quoted cell. (The pane is wide enough for a row unwrapped.)
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v mformat >/dev/null || fail "mtools is not installed"
set -e

box="$E2E_WORK/box"
mkdir -p "$box"
echo "some text" >"$E2E_WORK/t.txt"
titled=$'x\e]0;OWNED\a.img'
# mtools takes a ";" in an image's name for options of its own: the image gets its name after.
mformat -f 1440 -C -i "$E2E_WORK/plain.img" -v -TEST ::
mcopy -i "$E2E_WORK/plain.img" "$E2E_WORK/t.txt" "::@CMD.TXT"
mv "$E2E_WORK/plain.img" "$box/$titled"
cleared=$'y\e[2J\e[H\a.img'
head -c 2048 /dev/zero >"$box/$cleared"

start_app -s 120x25 -c "$E2E_WORK" -- batch --dry-run --images box --catalogue c.csv
assert_eq 2 "$(wait_exit)" "status with a damaged image"
wait_for_text 'x\x1b]0;OWNED\x07.img'
wait_for_text 'y\x1b[2J\x1b[H\x07.img'
[[ "$(row_text 1)" == "page  pos names left out  title"* ]] || fail "the table's heading was cleared away"
[[ "$(tmx display-message -p -t "$E2E_TARGET" '#{pane_title}')" != *OWNED* ]] || fail "a disk's name set the title"
grep -qF 'tagmora: box/y\x1b[2J\x1b[H\x07.img: ' "$E2E_STDERR_FILE" ||
  fail "the damaged image is not named, escaped, on stderr: $(cat -v "$E2E_STDERR_FILE")"

# Not a byte of either name reaches a stream raw, on a terminal or not.
env -u TAGMORA_PRINTER "$E2E_BIN" batch --dry-run --images "$box" >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null &&
  fail "the damaged image was not left out"
for stream in "$E2E_WORK/out" "$E2E_WORK/err" "$E2E_STDERR_FILE"; do
  if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$stream"; then fail "a control byte in $stream: $(cat -v "$stream")"; fi
done
grep -qF '   1    1     1        0  -TEST' "$E2E_WORK/out" || fail "the labelled row: $(cat -v "$E2E_WORK/out")"

# The catalogue: clean UTF-8 in the disk cell, the formula-like cells quoted.
python3 - "$E2E_WORK/c.csv" <<'PY' || fail "catalogue: $(cat -v "$E2E_WORK/c.csv")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
assert [r["disk"] for r in rows] == ["box/x\ufffd]0;OWNED\ufffd.img", "box/y\ufffd[2J\ufffd[H\ufffd.img"], rows
assert (rows[0]["title"], rows[0]["label"], rows[0]["names"]) == ("'-TEST", "'-TEST", "'@CMD.TXT"), rows[0]
assert rows[1]["error"] and rows[1]["names"] == "", rows[1]
PY
pass
