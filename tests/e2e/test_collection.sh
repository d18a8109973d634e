# The collection on the real binary: batch --collect keeps every file of every disk in the user's
# collection (under XDG_DATA_HOME, or ~/.local/share), find answers a mask three levels down and a
# word, in lines and in JSON; the same disk from another path and as an ImageDisk file is one disk;
# Ctrl+C in the middle of a run, or while its last disk is read, leaves the collection whole and
# unchanged; --catalogue FILE.sqlite with --digests and find --catalogue; an image written again
# (the same diskette changed, another diskette over it, diskettes without a serial of one label
# imaged in turn to one file) keeps every disk; a collection a sqlite3 session holds;
# a libsqlite3 that cannot be loaded.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v mformat >/dev/null || fail "mtools is not installed"
command -v sqlite3 >/dev/null || fail "sqlite3 is not installed"
set -e

data="$E2E_WORK/data" box="$E2E_WORK/box"
collection="$data/tagmora/collection.sqlite"
mkdir -p "$box"
echo "saved game" >"$E2E_WORK/save"
mformat -f 1440 -C -v GAMES -i "$box/games.img" ::
mmd -i "$box/games.img" ::/GAMES ::/GAMES/SAVES ::/GAMES/SAVES/OLD
mcopy -i "$box/games.img" "$E2E_WORK/save" ::/GAMES/SAVES/OLD/SLOT3.SAV
mcopy -i "$box/games.img" "$E2E_WORK/save" "::/Brixel Classic.txt"
mformat -f 720 -C -v WORK -i "$box/work.img" ::
mcopy -i "$box/work.img" "$E2E_WORK/save" ::/LETTER.DOC

find_in() {
  status=0
  env XDG_DATA_HOME="$data" "$E2E_BIN" find "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null || status=$?
}

env XDG_DATA_HOME="$data" "$E2E_BIN" batch --collect -o "$E2E_WORK/print.pcl" "$box/games.img" "$box/work.img" \
  >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null || fail "batch --collect: $(cat "$E2E_WORK/err")"
[[ -f "$collection" ]] || fail "no collection at $collection"

find_in 'SLOT?.SAV'
assert_eq 0 "$status" "find status"
assert_eq "GAMES  $(mdir -i "$box/games.img" :: | sed -n 's/.*Serial Number is //p')  $box/games.img  page 1 position 1  \\GAMES\\SAVES\\OLD\\SLOT3.SAV  11  $(sqlite3 "$collection" "SELECT date || ' ' || substr(time, 1, 5) FROM files WHERE name = 'SLOT3.SAV'")" \
  "$(cat "$E2E_WORK/out")" "find's line"
find_in --json brixel classic
assert_eq 0 "$status" "find --json status"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); assert [f["long_name"] for f in d] == ["Brixel Classic.txt"], d' \
  "$E2E_WORK/out" || fail "find --json: $(cat "$E2E_WORK/out")"
find_in '*.COM'
assert_eq 1 "$status" "find with nothing found"
assert_eq "" "$(cat "$E2E_WORK/out")" "nothing printed when nothing is found"

# The same disk elsewhere and as ImageDisk: one disk, three paths.
cp "$box/games.img" "$E2E_WORK/copy.img"
dsktrans -itype raw -otype imd -format ibm1440 "$box/games.img" "$E2E_WORK/games.imd" >/dev/null 2>&1
env XDG_DATA_HOME="$data" "$E2E_BIN" batch --collect --dry-run "$E2E_WORK/copy.img" "$E2E_WORK/games.imd" \
  >/dev/null 2>"$E2E_WORK/err" </dev/null || fail "batch again: $(cat "$E2E_WORK/err")"
assert_eq "2" "$(sqlite3 "$collection" 'SELECT count(*) FROM disks')" "disks after the same disk again"
assert_eq "3" "$(sqlite3 "$collection" "SELECT count(*) FROM paths p JOIN disks d ON d.id = p.disk_id WHERE d.label = 'GAMES'")" \
  "paths of the one disk"

# Ctrl+C while a run of 300 disks is under way: the collection stays as it was.
many="$E2E_WORK/many"
mkdir -p "$many"
for n in $(seq -w 1 300); do cp "$box/work.img" "$many/disk$n.img"; done
before=$(sha256sum "$collection")
dump=$(sqlite3 "$collection" .dump)
start_app -c "$E2E_WORK" XDG_DATA_HOME="$data" -- batch --collect --dry-run --images many
wait_for_text "many/disk100.img" 60
send_keys C-c
assert_eq 130 "$(wait_exit 30)" "status after Ctrl+C"
assert_eq "$before" "$(sha256sum "$collection")" "the collection's bytes after Ctrl+C"
assert_eq "$dump" "$(sqlite3 "$collection" .dump)" "the collection's rows after Ctrl+C"
assert_eq "ok" "$(sqlite3 "$collection" 'PRAGMA integrity_check')" "the collection whole"
[[ ! -e "$collection-journal" ]] || fail "a journal left behind"
grep -q "nothing kept of the run's disks" "$E2E_STDERR_FILE" || fail "stderr: $(stderr_text)"

# Ctrl+C once the first disk is told, while the last one is read whole with its files' digests
# (a disk of 200,000 files): the run ends there and keeps nothing.
python3 "$(dirname "$0")/../support/crowded_fat.py" "$E2E_WORK/crowded.img" 200000
start_app -c "$E2E_WORK" XDG_DATA_HOME="$data" -- batch --collect --digests --dry-run box/work.img crowded.img
wait_for_text "box/work.img" 60
send_keys C-c
assert_eq 130 "$(wait_exit 60)" "status after Ctrl+C during the last disk"
assert_eq "$before" "$(sha256sum "$collection")" "the collection's bytes after Ctrl+C during the last disk"
grep -q "ended by signal 2 .*nothing kept of the run's disks" "$E2E_STDERR_FILE" || fail "stderr: $(stderr_text)"

# The same Ctrl+C in a first run into a file of its own: find then says how to make one.
start_app -c "$E2E_WORK" -- batch --catalogue new.sqlite --dry-run box/work.img crowded.img
wait_for_text "box/work.img" 60
send_keys C-c
assert_eq 130 "$(wait_exit 60)" "status after Ctrl+C in a first run"
status=0
"$E2E_BIN" find --catalogue "$E2E_WORK/new.sqlite" letter >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
assert_eq 2 "$status" "find in a collection never made"
assert_eq "tagmora find: no collection yet at $E2E_WORK/new.sqlite: tagmora batch --catalogue $E2E_WORK/new.sqlite DISK... makes one" \
  "$(cat "$E2E_WORK/err")" "find's words for a collection never made"

# --catalogue FILE.sqlite with --digests, searched with find --catalogue: each file's digests
# are those of its bytes; a file deleted from the image and the image catalogued again is told as
# last seen there (the same diskette, changed, is another disk), and so is a diskette another one
# was imaged over.
cp "$box/work.img" "$E2E_WORK/letters.img"
echo "a second letter" >"$E2E_WORK/second"
mcopy -i "$E2E_WORK/letters.img" "$E2E_WORK/second" ::/SECOND.DOC
"$E2E_BIN" batch --dry-run --digests --catalogue "$E2E_WORK/own.sqlite" "$E2E_WORK/letters.img" >/dev/null \
  2>"$E2E_WORK/err" </dev/null || fail "batch --digests: $(cat "$E2E_WORK/err")"
assert_eq "$(sha1sum <"$E2E_WORK/second" | cut -c1-40)" \
  "$(sqlite3 "$E2E_WORK/own.sqlite" "SELECT sha1 FROM files WHERE name = 'SECOND.DOC'")" "SECOND.DOC's SHA-1"
assert_eq "$(python3 -c 'import sys, zlib; print("%08x" % zlib.crc32(open(sys.argv[1], "rb").read()))' "$E2E_WORK/save")" \
  "$(sqlite3 "$E2E_WORK/own.sqlite" "SELECT crc32 FROM files WHERE name = 'LETTER.DOC'")" "LETTER.DOC's CRC-32"
status=0
"$E2E_BIN" find --catalogue "$E2E_WORK/own.sqlite" '?ECOND.*' >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
assert_eq 0 "$status" "find --catalogue: $(cat "$E2E_WORK/err")"
grep -qF "  $E2E_WORK/letters.img  not printed  \\SECOND.DOC  16  " "$E2E_WORK/out" || fail "find's line: $(cat "$E2E_WORK/out")"
mdel -i "$E2E_WORK/letters.img" ::/SECOND.DOC
"$E2E_BIN" batch --dry-run --catalogue "$E2E_WORK/own.sqlite" "$E2E_WORK/letters.img" >/dev/null 2>&1 </dev/null ||
  fail "batch again"
"$E2E_BIN" find --catalogue "$E2E_WORK/own.sqlite" second >"$E2E_WORK/out" 2>"$E2E_WORK/err" || fail "find second"
grep -qF "  last seen at $E2E_WORK/letters.img on $(date -u +%Y-%m-%d)  not printed  \\SECOND.DOC" "$E2E_WORK/out" ||
  fail "the file deleted is not told as last seen there: $(cat "$E2E_WORK/out")"
assert_eq 2 "$(sqlite3 "$E2E_WORK/own.sqlite" 'SELECT count(*) FROM disks')" "disks after the diskette changed"
mformat -f 720 -C -N 5EC0DD15 -v WORK -i "$E2E_WORK/letters.img" ::
mcopy -i "$E2E_WORK/letters.img" "$E2E_WORK/save" ::/MEMO.DOC
"$E2E_BIN" batch --dry-run --catalogue "$E2E_WORK/own.sqlite" "$E2E_WORK/letters.img" >/dev/null 2>&1 </dev/null ||
  fail "batch of another diskette"
"$E2E_BIN" find --catalogue "$E2E_WORK/own.sqlite" letter >"$E2E_WORK/out" 2>"$E2E_WORK/err" || fail "find letter"
grep -qF "  last seen at $E2E_WORK/letters.img on $(date -u +%Y-%m-%d)  not printed  \\LETTER.DOC" "$E2E_WORK/out" ||
  fail "the diskette imaged over is not told as last seen there: $(cat "$E2E_WORK/out")"

# Diskettes formatted before DOS 4 (no extended boot record, so no serial) that share one label,
# each imaged in turn to the same file: every one stays in the collection.
unnumbered() {
  rm -f "$1"
  mkfs.fat -C -f 2 -n WORK "$1" 1440 >/dev/null
  dd if=/dev/zero of="$1" bs=1 seek=38 count=5 conv=notrunc 2>/dev/null
  echo x >"$E2E_WORK/$2"
  mcopy -i "$1" "$E2E_WORK/$2" "::/$2"
}
unnumbered "$E2E_WORK/alpha.img" ALPHA.TXT
unnumbered "$E2E_WORK/beta.img" BETA.TXT
for disk in alpha beta; do
  cp "$E2E_WORK/$disk.img" "$E2E_WORK/floppy.img"
  "$E2E_BIN" batch --dry-run --catalogue "$E2E_WORK/box.db" "$E2E_WORK/floppy.img" >/dev/null 2>"$E2E_WORK/err" \
    </dev/null || fail "batch of $disk: $(cat "$E2E_WORK/err")"
done
assert_eq "-|WORK
-|WORK" "$(sqlite3 "$E2E_WORK/box.db" "SELECT ifnull(serial, '-'), label FROM disks ORDER BY id")" \
  "the diskettes without a serial"
"$E2E_BIN" find --catalogue "$E2E_WORK/box.db" ALPHA >"$E2E_WORK/out" 2>"$E2E_WORK/err" ||
  fail "find ALPHA: $(cat "$E2E_WORK/out" "$E2E_WORK/err")"
grep -qF "WORK  -  last seen at $E2E_WORK/floppy.img on $(date -u +%Y-%m-%d)  not printed  \\ALPHA.TXT  2  " \
  "$E2E_WORK/out" || fail "the first diskette is not told as last seen there: $(cat "$E2E_WORK/out")"
"$E2E_BIN" find --catalogue "$E2E_WORK/box.db" BETA >"$E2E_WORK/out" 2>"$E2E_WORK/err" || fail "find BETA"
grep -qF "WORK  -  $E2E_WORK/floppy.img  not printed  \\BETA.TXT  2  " "$E2E_WORK/out" ||
  fail "the second diskette is not where it was read: $(cat "$E2E_WORK/out")"

# A sqlite3 session holding the collection in a transaction while a run would write it: the run
# shows its disks, waits 5 seconds and ends with status 1 in words, the collection as it was; a
# session that writes it keeps find out as long, and find says so.
held() {  # held STATEMENT: a python3 sqlite3 session that runs it and holds on
  rm -f "$E2E_WORK/held"
  python3 -c 'import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
for statement in sys.argv[2].split(";"): db.execute(statement).fetchall()
open(sys.argv[3], "w").close()
time.sleep(60)' "$collection" "$1" "$E2E_WORK/held" &
  holder=$!
  wait_until "the session to hold the collection" 30 -- test -f "$E2E_WORK/held"
}
before=$(sha256sum "$collection")
held "BEGIN;SELECT count(*) FROM files"
start_app -c "$E2E_WORK" XDG_DATA_HOME="$data" -- batch --collect --dry-run box/work.img
wait_for_text "box/work.img"
assert_eq 1 "$(wait_exit 30)" "status of a run held out"
grep -qF "tagmora: $collection is in use by another run or program (waited 5 seconds)" "$E2E_STDERR_FILE" ||
  fail "stderr of a run held out: $(stderr_text)"
kill "$holder"
wait "$holder" 2>/dev/null || true
assert_eq "$before" "$(sha256sum "$collection")" "the collection after a run held out"
held "BEGIN EXCLUSIVE"
start_app -c "$E2E_WORK" XDG_DATA_HOME="$data" -- find letter
assert_eq 2 "$(wait_exit 30)" "status of find held out"
grep -qF "tagmora find: $collection is in use by another run or program (waited 5 seconds)" "$E2E_STDERR_FILE" ||
  fail "stderr of find held out: $(stderr_text)"
kill "$holder"
wait "$holder" 2>/dev/null || true

# Without XDG_DATA_HOME, the user's collection is under ~/.local/share.
home="$E2E_WORK/home"
mkdir -p "$home"
env -u XDG_DATA_HOME HOME="$home" "$E2E_BIN" batch --collect --dry-run "$box/work.img" >/dev/null 2>"$E2E_WORK/err" \
  </dev/null || fail "batch --collect with HOME alone: $(cat "$E2E_WORK/err")"
[[ -f "$home/.local/share/tagmora/collection.sqlite" ]] || fail "no collection under ~/.local/share"
env -u XDG_DATA_HOME HOME="$home" "$E2E_BIN" find letter >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null ||
  fail "find with HOME alone: $(cat "$E2E_WORK/err")"
grep -qF "\\LETTER.DOC" "$E2E_WORK/out" || fail "find with HOME alone: $(cat "$E2E_WORK/out")"

# A libsqlite3 that cannot be loaded (a file of its name first in the library path) is named.
mkdir -p "$E2E_WORK/nolib"
: >"$E2E_WORK/nolib/libsqlite3.so.0"
words="the collection needs SQLite, whose library libsqlite3.so.0 cannot be loaded (Debian: libsqlite3-0)"
status=0
LD_LIBRARY_PATH="$E2E_WORK/nolib" "$E2E_BIN" batch --dry-run --catalogue "$E2E_WORK/nolib.sqlite" "$box/work.img" \
  >/dev/null 2>"$E2E_WORK/err" </dev/null || status=$?
assert_eq 1 "$status" "batch without libsqlite3"
assert_eq "tagmora batch: --catalogue: $words" "$(cat "$E2E_WORK/err")" "batch's words without libsqlite3"
[[ ! -e "$E2E_WORK/nolib.sqlite" ]] || fail "a collection made without libsqlite3"
status=0
LD_LIBRARY_PATH="$E2E_WORK/nolib" "$E2E_BIN" find --catalogue "$E2E_WORK/own.sqlite" letter >/dev/null \
  2>"$E2E_WORK/err" </dev/null || status=$?
assert_eq 2 "$status" "find without libsqlite3"
assert_eq "tagmora find: $words" "$(cat "$E2E_WORK/err")" "find's words without libsqlite3"
pass
