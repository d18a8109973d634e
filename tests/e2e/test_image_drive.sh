# A disk image as drive A: and a folder as drive B:: labels filled from the image's root, from
# the folder, and (after F7) from a subdirectory of the image, printed to a file whose bytes
# must carry the image's real names as mdir and mattrib give them.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
export MTOOLS_SKIP_CHECK=1

img="$E2E_WORK/disk.img"
b="$E2E_WORK/b"
host="$E2E_WORK/host"
out="$E2E_WORK/out.pcl"
mkdir -p "$b" "$host"
for name in README.TXT SETUP.EXE HIDDEN.SYS "Long File Name.text" CHESS.EXE GO.COM; do
  printf 'x' >"$host/$name"
done
mformat -f 1440 -C -i "$img" -v IMAGEDISK :: || fail "mformat failed"
mmd -i "$img" ::/GAMES || fail "mmd failed"
mcopy -i "$img" "$host/README.TXT" "$host/Long File Name.text" "$host/HIDDEN.SYS" "$host/SETUP.EXE" :: ||
  fail "mcopy failed"
mcopy -i "$img" "$host/CHESS.EXE" "$host/GO.COM" ::/GAMES || fail "mcopy failed"
mattrib -i "$img" +h +s ::/HIDDEN.SYS || fail "mattrib failed"
: >"$b/notes.txt"
: >"$b/Long Host Name.doc"

# oracle_names IMAGE DIR: the names a label lists from DIR ("::" or "::/SUB"), by mdir (names,
# order, directories) and mattrib (hidden and system bits): hidden and system entries left out,
# sorted bytewise, directories marked with "/" as print_expected.py takes them.
oracle_names() {
  paste -d'|' \
    <(mdir -a -i "$1" "$2" | awk '
        /^Directory for/ { on = 1; next }
        on && / files? / { exit }
        on && length($0) >= 13 {
          name = substr($0, 1, 8); ext = substr($0, 10, 3)
          sub(/ +$/, "", name); sub(/ +$/, "", ext)
          if (ext != "") name = name "." ext
          print name "|" (index($0, "<DIR>") ? "/" : "")
        }') \
    <(mattrib -i "$1" "$2/*" | sed 's|::/.*||') |
    awk -F'|' '$3 !~ /[HS]/ { print $1 "|" $2 }' | LC_ALL=C sort -t'|' -k1,1 | tr -d '|'
}
mapfile -t root_names < <(oracle_names "$img" ::)
mapfile -t games_names < <(oracle_names "$img" ::/GAMES)
[[ " ${root_names[*]} " == *" LONGFI~1.TEX "* ]] || fail "the oracle lacks the long name's short name: ${root_names[*]}"
[[ " ${root_names[*]} " != *" HIDDEN.SYS "* ]] || fail "the oracle lists the hidden file"
assert_eq "./ ../ CHESS.EXE GO.COM" "${games_names[*]}" "the oracle's names of GAMES"

expected="$E2E_WORK/expected.pcl"
python3 "$(dirname "$0")/print_expected.py" "$expected" \
  10 "IMAGE GAMES" "${games_names[@]}" -- 11 "FOLDER B" LONGHO~1.DOC NOTES.TXT -- \
  12 "IMAGE ROOT" "${root_names[@]}" || fail "could not build the expected bytes"

image_sum=$(md5sum <"$img")
start_app TAGMORA_DRIVE_A="$img" TAGMORA_DRIVE_B="$b" TAGMORA_PRINTER="$out"
wait_for_text "Change Drive A:"

fill_label_without_error() {
  fill_current_label "$1"
  screen_lacks "Error" || fail "a disk error while filling \"$1\""
}

# F1 says what a drive may be.
send_keys F1
wait_for_text "► Page Down Key For Main Menu Help ◄"
screen_has "A drive may be a folder, a disk image or a device." || fail "the help does not say what a drive may be"
send_keys Escape
wait_for_gone "► Help ◄"

fill_label_without_error "IMAGE ROOT"
wait_for_text "► Twelve ◄"
send_keys F2
wait_for_text "LONGFI~1.TEX"
screen_lacks "HIDDEN.SYS" || fail "the hidden system file is listed"
screen_lacks "IMAGEDISK" || fail "the volume label is listed"
send_keys Escape
wait_for_gone "LONGFI~1.TEX"

send_keys Left
send_keys F8
wait_for_text 'Changing To B:\Drive'
wait_for_gone "Changing To"
wait_for_row 24 'Change Drive B:\'
fill_label_without_error "FOLDER B"
wait_for_text "► Eleven ◄"

send_keys Left
send_keys F8
wait_for_gone "Changing To"
wait_for_row 24 'Change Drive A:\'
send_keys F7
wait_for_text "► Change Directory ◄"
type_text 'games'
send_keys Enter
wait_for_gone "► Change Directory ◄"
fill_label_without_error "IMAGE GAMES"
wait_for_text "► Ten    ◄"

same_bytes() { cmp -s "$1" "$2"; }
begin_print
wait_until "the page in the print file" -- same_bytes "$out" "$expected"
wait_for_gone "Please wait while printing page"

quit_app
assert_eq "$image_sum" "$(md5sum <"$img")" "the image's checksum after the session"
pass
