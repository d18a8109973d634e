# Shared by the benchmark scripts: fills a folder with many entries.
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
