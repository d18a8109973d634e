#!/usr/bin/env bash
# The bash completion that `cmake --install` puts in share/bash-completion/completions/tagmora,
# sourced beside bash-completion and asked as bash asks it: the modes at the first word, every
# option that each mode's --help lists, the stocks the program names after --stock, the sheets
# after --sheet, folders after --images, disks (image files by their endings in any case, a
# KryoFlux stream set by its first file, folders, devices) where a disk goes, any file where a
# file goes, and nothing to list after an option whose value is a number or a text, nor options
# after "--"; and in a real interactive bash in tmux, as Tab completes a stock, a folder and a
# stream set.
# Usage: test_completion.sh BUILD_DIR
set -uo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-completion.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL test_completion: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
script="$prefix/share/bash-completion/completions/tagmora"
[[ -f "$script" ]] || fail "no $script"
bash_completion=/usr/share/bash-completion/bash_completion
[[ -f "$bash_completion" ]] || fail "bash-completion is not installed"
# shellcheck disable=SC1090
source "$bash_completion"
# shellcheck disable=SC1090
source "$script"
binary="$prefix/bin/tagmora"

# A folder of disks and other files to complete in.
work="$prefix/work"
mkdir -p "$work/box" "$work/Empty Folder"
# Endings in mixed case, and a KryoFlux stream set, named by its first file (no dot before its
# ending "00.0.raw"); its other files stand for nothing.
touch "$work/disk.img" "$work/DISK2.IMA" "$work/old.TD0" "$work/Mixed.Img" "$work/notes.txt" "$work/proof.png"
touch "$work/track00.0.raw" "$work/track00.1.raw" "$work/track01.0.raw"
cd "$work" || fail "no work folder"

# completions LINE: what the completion offers for LINE (the cursor at its end), one a line. The
# words are split as bash splits them: at blanks, and "=" is a word of its own.
completions() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  local spaced=${line//=/ = }
  read -ra COMP_WORDS <<<"$spaced"
  [[ $line == *' ' || $line == *'=' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tagmora tagmora "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect LINE WORD...: the completion of LINE is exactly WORD... (in any order).
expect() {
  local line=$1
  shift
  local got want
  got=$(completions "$line")
  want=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  [[ "$got" == "$want" ]] || fail "for '$line': expected [$(tr '\n' ' ' <<<"$want")], got [$(tr '\n' ' ' <<<"$got")]"
}
# offers LINE WORD...: the completion of LINE holds every WORD.
offers() {
  local line=$1 word got
  shift
  got=$(completions "$line")
  for word in "$@"; do
    grep -qxF -- "$word" <<<"$got" || fail "for '$line': $word is not offered: [$(tr '\n' ' ' <<<"$got")]"
  done
}
# help_options ARGS...: the spellings of the options the usage of `tagmora ARGS...` lists.
help_options() {
  "$binary" "$@" | grep -E '^  -' | awk '{
    for (i = 1; i <= NF; i++) {
      word = $i; sub(/,$/, "", word)
      if (word ~ /^-/) print word
      else if (word !~ /^[A-Z0-9.|]+$/) break
    }
  }'
}

# The modes at the first word; after a mode its own options.
expect "tagmora " batch find --render
expect "tagmora b" batch
mapfile -t options < <(help_options --help)
((${#options[@]} >= 10)) || fail "tagmora --help lists only ${#options[@]} options"
offers "tagmora -" "${options[@]}" --render
mapfile -t options < <(help_options batch --help)
((${#options[@]} >= 15)) || fail "tagmora batch --help lists only ${#options[@]} options"
offers "tagmora batch -" "${options[@]}"
[[ "$(completions "tagmora batch -")" != *--drive-a* ]] || fail "batch is offered the program's --drive-a"
mapfile -t options < <(help_options find --help)
offers "tagmora find -" "${options[@]}"
mapfile -t options < <(help_options --render --help)
((${#options[@]} >= 3)) || fail "tagmora --render --help lists only ${#options[@]} options"
offers "tagmora --render x.pcl -" "${options[@]}"
expect "tagmora --render x.pcl -" --sheet --help -h

# The stocks as the program names them when one is wrong, and the sheets.
stocks=$("$binary" --stock nope 2>&1 | sed -n "s/.*--stock takes one of \(.*\), not 'nope'.*/\1/p")
[[ -n "$stocks" ]] || fail "the program does not list its stocks"
mapfile -t stock_list < <(sed 's/, /\n/g' <<<"$stocks")
expect "tagmora --stock " "${stock_list[@]}"
expect "tagmora batch --stock " "${stock_list[@]}"
expect "tagmora --stock=dymo-3025" dymo-30258 dymo-30256
expect "tagmora batch --sheet " 5.25 3.5
expect "tagmora --render x.pcl out.png --sheet=" 5.25 3.5

# Disks: image files by their endings (any case), folders, devices; folders alone for --images.
disks=(DISK2.IMA disk.img old.TD0 Mixed.Img track00.0.raw box "Empty Folder")
expect "tagmora batch " "${disks[@]}"
expect "tagmora -a " "${disks[@]}"
expect "tagmora --drive-b=d" disk.img
expect "tagmora batch tr" track00.0.raw
expect "tagmora -b M" Mixed.Img
expect "tagmora -b /dev/nul" /dev/null
expect "tagmora batch --images " box "Empty Folder"
expect "tagmora batch --start 3 --images=E" "Empty Folder"
# Any file where a file goes.
all=("${disks[@]}" track00.1.raw track01.0.raw notes.txt proof.png)
expect "tagmora batch -o " "${all[@]}"
expect "tagmora --settings n" notes.txt
expect "tagmora find --catalogue p" proof.png
expect "tagmora --render " "${all[@]}"
# Nothing to list for a number, a text or a pattern; no option after "--".
expect "tagmora batch --start "
expect "tagmora batch --title "
expect "tagmora find "
expect "tagmora -a disk.img "
expect "tagmora batch -- -"
expect "tagmora batch --fit " "${disks[@]}"

# And in a real bash at a terminal, as a user presses Tab: bash splits the words itself there.
command -v tmux >/dev/null || fail "tmux is not installed"
socket="tagmora-completion-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$prefix"' EXIT
printf 'PS1="ready> "\nsource %q\nsource %q\nPATH=%q:$PATH\n' "$bash_completion" "$script" "$prefix/bin" >"$prefix/bashrc"
tmux -L "$socket" -f /dev/null new-session -d -x 120 -y 30 -c "$work" "bash --rcfile $prefix/bashrc -i" ||
  fail "tmux could not start a shell"
screen() { tmux -L "$socket" capture-pane -p; }
# until TEXT: waits (up to 10 s) for TEXT on the shell's screen.
until_shown() {
  local end=$((SECONDS + 10))
  until screen | grep -qF -- "$1"; do
    ((SECONDS < end)) || fail "'$1' did not appear: $(screen)"
    sleep 0.05
  done
}
until_shown 'ready>'
tmux -L "$socket" send-keys -l 'tagmora batch --stock=dymo'
tmux -L "$socket" send-keys Tab
until_shown 'tagmora batch --stock=dymo-3025'
tmux -L "$socket" send-keys Tab Tab
until_shown 'dymo-30256'
until_shown 'dymo-30258'
tmux -L "$socket" send-keys C-u
tmux -L "$socket" send-keys -l 'tagmora batch --images E'
tmux -L "$socket" send-keys Tab
until_shown 'tagmora batch --images Empty\ Folder/'
tmux -L "$socket" send-keys C-u
tmux -L "$socket" send-keys -l 'tagmora batch Empty\ Folder/ tr'
tmux -L "$socket" send-keys Tab
until_shown 'tagmora batch Empty\ Folder/ track00.0.raw'
echo "PASS test_completion"
