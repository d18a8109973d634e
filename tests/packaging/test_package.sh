#!/usr/bin/env bash
# CPack builds a Debian package from a release build of the source tree; its files are the installed
# ones, and its Depends name the package of every shared library the packaged binary and its
# modules need (as dpkg itself maps the library to a package: libcups2 and libcairo2 through the
# modules) plus the fonts the page drawing needs; lintian finds no error in it. Skipped (status 77) where dpkg-deb, dpkg-shlibdeps or lintian is missing.
# Usage: test_package.sh SOURCE_DIR
set -euo pipefail
source=$1
for tool in dpkg-deb dpkg-shlibdeps dpkg-query readelf lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAGMORA_TESTS=OFF \
  -DTAGMORA_BENCH=OFF >/dev/null
cmake --build "$work/build" --target tagmora tagmora_modules packaging_files -j 4 >/dev/null
(cd "$work/build" && cpack -G DEB >/dev/null) || fail "cpack failed"
package=$(ls "$work"/build/tagmora_*.deb)

dpkg-deb -I "$package"
contents=$(dpkg-deb -c "$package" | awk '{ print $NF }')
arch=$(gcc -print-multiarch 2>/dev/null || true)
modules="usr/lib${arch:+/$arch}/tagmora"
for file in ./usr/bin/tagmora "./$modules/tagmora-drawing.so" "./$modules/tagmora-cups.so" \
  ./usr/share/man/man1/tagmora.1.gz ./usr/share/doc/tagmora/README.md \
  ./usr/share/doc/tagmora/copyright ./usr/share/doc/tagmora/changelog.Debian.gz \
  ./usr/share/bash-completion/completions/tagmora; do
  grep -qx -- "$file" <<<"$contents" || fail "the package lacks $file"
done

# lintian's errors are lines "E: ..."; its warnings are printed for the log.
report=$(lintian --no-tag-display-limit "$package" 2>&1 | grep -v "running with root privileges" || true)
[[ -z "$report" ]] || echo "$report"
! grep -q "^E:" <<<"$report" || fail "lintian reports errors"

depends=$(dpkg-deb -f "$package" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/([^)]*)//; s/|.*//; s/[[:space:]]//g' | sed '/^$/d')
has() { grep -qx -- "$1" <<<"$names"; }
has fonts-urw-base35 || fail "Depends lacks fonts-urw-base35: $depends"
has libarchive13 || fail "Depends lacks libarchive13, which the program loads for archives: $depends"
has libsqlite3-0 || fail "Depends lacks libsqlite3-0, which the program loads for the collection: $depends"
has zlib1g || fail "Depends lacks zlib1g, which the program loads for gzip files: $depends"
has libfreetype6 || fail "Depends lacks libfreetype6, which the program loads for the fonts' metrics: $depends"

dpkg-deb -x "$package" "$work/root"
binary="$work/root/usr/bin/tagmora"
! readelf -d "$binary" | grep -qE 'libcups|libcairo|libfontconfig' || fail "the binary links CUPS or Cairo itself"
for object in "$binary" "$work/root/$modules/tagmora-drawing.so" "$work/root/$modules/tagmora-cups.so"; do
  needed=$(readelf -d "$object" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [[ -n "$needed" ]] || fail "$object needs no shared library?"
  while read -r library; do
    # The dynamic loader itself is listed by its path alone.
    path=$(ldd "$object" | awk -v lib="$library" '$1 == lib { print $3 } $1 ~ ("/" lib "$") { print $1 }')
    [[ -n "$path" && -e "$path" ]] || fail "$library is not found on this machine"
    owner=$(dpkg-query -S "$(readlink -f "$path")" 2>/dev/null || dpkg-query -S "$path" 2>/dev/null || true)
    owner=$(head -n 1 <<<"$owner" | cut -d: -f1)
    [[ -n "$owner" ]] || fail "no package owns $path ($library)"
    has "$owner" || fail "Depends lacks $owner, the package of $library ($(basename "$object")): $depends"
    echo "$(basename "$object"): $library -> $owner"
  done <<<"$needed"
done
# The packaged program finds its packaged modules: a print drawn as a PDF.
printf 'PACKAGED\f' >"$work/page.pcl"
"$binary" --render "$work/page.pcl" "$work/page.pdf" >/dev/null || fail "the packaged binary cannot draw"
echo "Depends: $depends"
