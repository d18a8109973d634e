# Shared by the benchmark scripts: folders and diskette images with many entries.
# make_folder FOLDER KIND COUNT; KIND is short (valid 8.3 names) or long (names that need aliases).
make_folder() {
  mkdir -p "$1"
  (cd "$1" && if [ "$2" = short ]; then
      seq -f 'F%07g.TXT' 1 "$3" | xargs touch
    else
      seq -f 'Long file name number %g.text' 1 "$3" | tr '\n' '\0' | xargs -0 touch
    fi)
}

# wait_until_older FOLDER SECONDS: returns once the folder's last change (modification or
# status change, whichever is later) lies at least SECONDS in the past.
wait_until_older() {
  local changed now
  changed=$(stat -c '%.9Y %.9Z' "$1" | awk '{ print ($1 > $2 ? $1 : $2) }')
  while now=$(date +%s.%N) && awk -v n="$now" -v c="$changed" -v s="$2" 'BEGIN { exit !(n < c + s) }'; do
    sleep 0.1
  done
}

# make_floppy IMAGE COUNT [LABEL]: a 1.44 MB diskette image (mtools) holding COUNT files,
# FILE1.TXT to FILE<COUNT>.TXT of a line each, in its root, and the volume label LABEL if given.
make_floppy() {
  local files
  files=$(mktemp -d)
  (cd "$files" && for n in $(seq 1 "$2"); do echo "bench file" >"FILE$n.TXT"; done)
  MTOOLS_SKIP_CHECK=1 mformat -f 1440 -C -i "$1" ${3:+-v "$3"} ::
  MTOOLS_SKIP_CHECK=1 mcopy -i "$1" "$files"/* ::/
  rm -rf "$files"
}
