# Colours on a colour terminal, bold for bright colours on an 8-colour one, and the
# monochrome look with NO_COLOR or on a terminal without colours.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The look of the cell at ROW, COL as tmux reports it: "fg=N bg=N bold=0|1 rev=0|1
# blink=0|1" (fg and bg "d" for the terminal's default).
look_at() {
  local line fg=d bg=d bold=0 rev=0 blink=0 n=0 v
  local esc=$'\033' re=$'^\033\\[([0-9;]*)m'
  line=$(row_text_e "$1")
  while [[ -n "$line" ]]; do
    if [[ "$line" =~ $re ]]; then
      line=${line:${#BASH_REMATCH[0]}}
      local -a params
      IFS=';' read -r -a params <<<"${BASH_REMATCH[1]}"
      [[ ${#params[@]} -eq 0 ]] && params=(0)
      for v in "${params[@]}"; do
        v=$((10#${v:-0}))
        case $v in
          0) fg=d bg=d bold=0 rev=0 blink=0 ;;
          1) bold=1 ;; 22) bold=0 ;; 5) blink=1 ;; 7) rev=1 ;; 27) rev=0 ;;
          39) fg=d ;; 49) bg=d ;;
          3[0-7] | 9[0-7]) fg=$v ;;
          4[0-7]) bg=$v ;;
        esac
      done
      continue
    fi
    [[ "${line:0:1}" == "$esc" ]] && { line=${line:1}; continue; }
    n=$((n + 1))
    if ((n == $2)); then
      echo "fg=$fg bg=$bg bold=$bold rev=$rev blink=$blink"
      return
    fi
    line=${line:1}
  done
}
expect_look() {
  local got
  got=$(look_at "$1" "$2")
  [[ " $got " == *" $3 "* ]] || fail "$4: cell $1,$2 looks [$got], expected [$3]"
}

# Colour: the title is bright yellow on blue (1Eh), the sheet blocks grey on black (07h).
start_app
wait_for_text "Change Directory"
expect_look 1 4 "fg=93 bg=44" "title, bright yellow on blue"
expect_look 2 31 "fg=37 bg=40" "sheet, grey on black"
expect_look 1 29 "fg=30 bg=47" "bar, black on grey"
send_keys Escape; wait_for_text "Do you want to quit"; send_keys y; wait_exit >/dev/null
tmx kill-server

# Eight colours (TERM=xterm): bright foreground as bold.
start_app -t xterm
wait_for_text "Change Directory"
expect_look 1 4 "fg=33 bg=44 bold=1" "8 colours: title, bold yellow on blue"
expect_look 2 31 "fg=37 bg=40 bold=0" "8 colours: sheet, grey on black"
tmx kill-server

# NO_COLOR: no colour at all, the monochrome scheme (the panel inverse, 70h).
for how in "NO_COLOR=1" "TERM=vt220"; do
  if [[ "$how" == TERM=* ]]; then start_app -t "${how#TERM=}"; else start_app "$how"; fi
  wait_for_text "Change Directory"
  screen=$(capture_e)
  if grep -qE $'\033\\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38|48)[;m]' <<<"$screen"; then
    fail "$how: colours on the screen"
  fi
  expect_look 1 4 "rev=1" "$how: title, inverse"
  expect_look 4 3 "bold=0 rev=1" "$how: key name, inverse"
  expect_look 3 1 "bold=1 rev=0" "$how: panel frame, bright"
  tmx kill-server
done
pass
