#!/usr/bin/env bash
# `cmake --install` of a built tree into a temporary prefix puts the binary, its modules, the manual
# page and the README where a Linux tool keeps them, the installed binary finds its modules there
# (it draws a PDF), every local link of the installed README leads to an installed file, and the
# manual page renders without a warning.
# Usage: test_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

binary="$prefix/bin/tagmora"
page="$prefix/share/man/man1/tagmora.1.gz"
readme="$prefix/share/doc/tagmora/README.md"
[[ -x "$binary" ]] || fail "no executable $binary"
# The modules go to the private library folder of the machine's architecture.
arch=$(gcc -print-multiarch 2>/dev/null || true)
modules="$prefix/lib${arch:+/$arch}/tagmora"
for module in tagmora-drawing.so tagmora-cups.so; do
  [[ -f "$modules/$module" ]] || fail "no module $modules/$module"
done
[[ -f "$page" ]] || fail "no manual page $page"
cmp -s "$readme" "$source/README.md" || fail "share/doc/tagmora/README.md is not the README"
for file in copyright changelog.Debian.gz; do
  [[ -f "$prefix/share/doc/tagmora/$file" ]] || fail "no share/doc/tagmora/$file"
done
gzip -t "$page" || fail "the manual page is not gzip-compressed"

# Links and pictures of the README, [text](target) and ![text](target), that are not web addresses.
while IFS= read -r target; do
  [[ -e "$prefix/share/doc/tagmora/$target" ]] || fail "the installed README links $target, which is not installed"
done < <(grep -o '](\([^)#]*\)' "$readme" | sed 's/^](//' | grep -v '^[a-z]*:' | sort -u)

version=$("$binary" --version) || fail "the installed binary does not answer --version"
# Its modules are the installed ones, not the build tree's: a render to PDF loads the drawing one.
printf 'INSTALLED\f' >"$prefix/page.pcl"
report=$("$binary" --render "$prefix/page.pcl" "$prefix/page.pdf" 2>&1) || fail "render with the installed modules: $report"
[[ "$(head -c 5 "$prefix/page.pdf")" == "%PDF-" ]] || fail "the installed binary drew no PDF"
[[ "$version" =~ ^Tagmora\ ([0-9.]+)$ ]] || fail "unexpected --version output: $version"
# Read whole first: grep -q leaving a pipe early would end zcat with SIGPIPE, a failure under pipefail.
manual=$(zcat "$page")
grep -q "^\.TH TAGMORA 1 .*\"Tagmora ${BASH_REMATCH[1]}\"" <<<"$manual" ||
  fail "the manual page's header does not name version ${BASH_REMATCH[1]}"

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z "$warnings" ]] || fail "man reports: $warnings"
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for topic in "NAME" "SYNOPSIS" "KEYS" "ENVIRONMENT" "BATCH MODE" "EXIT STATUS" "FILES" \
    "TAGMORA_DRIVE_A" "TAGMORA_DRIVE_B" "TAGMORA_PRINTER" "NO_COLOR" "cups-raw:QUEUE" \
    "--render" "--catalogue" "--dry-run" "TAGMORA.DTA" "LPT1.PCL" "Ctrl+End"; do
  grep -qF -- "$topic" <<<"$text" || fail "the rendered manual page lacks \"$topic\""
done
long=$(awk 'length($0) > 80' <<<"$text")
[[ -z "$long" ]] || fail "rendered lines wider than 80 columns: $long"
echo "installed: bin/tagmora ($version), ${modules#"$prefix/"}/, share/man/man1/tagmora.1.gz, share/doc/tagmora/"
