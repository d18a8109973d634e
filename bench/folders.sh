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
