# Printing to a PDF: TAGMORA_PRINTER names a .pdf; every run adds its page to the one document,
# which pdfinfo opens after each run; a run cancelled with Escape adds the page as far as it was
# printed (here nothing, so a blank sheet, as a printer ejects one). The ready notice names the
# PDF in its bottom frame line, and F1 names the destinations.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

disk="$E2E_WORK/disk"
mkdir -p "$disk/GAMES"
: >"$disk/readme.txt"
: >"$disk/setup.exe"
pdf="$E2E_WORK/out/folder-of-the-box-of-diskettes/Labels.PDF"  # too long for the notice
mkdir -p "$(dirname "$pdf")"

start_app TAGMORA_DRIVE_A="$disk" TAGMORA_PRINTER="$pdf"
wait_for_text "Quorvelle Disk Labeler"
send_keys F1
wait_for_text "► Help ◄"
send_keys PgDn
wait_for_text "► Page Up key For Basic Help ◄"
screen_has "F3 prints to a file, device, PDF, PNG or CUPS." || fail "the help does not name the destinations"
send_keys Escape
wait_for_gone "► Help ◄"
fill_current_label "DISK TWELVE"
[[ ! -e "$pdf" ]] || fail "the PDF exists before anything was printed"

pages() { pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p'; }
has_pages() { [[ "$(pages)" == "$1" ]]; }
print_page() {
  send_keys F3
  wait_for_text "Ready printer and press ◄─┘ to begin"
  # The path is cut at the front to fit the frame: its end names the file.
  assert_eq "╚═ ► ...${pdf: -23} (PDF) ◄ ═╝" "$(cell_text 12 19 42)" "the notice's bottom frame line"
  send_keys Enter
  wait_until "a PDF of $1 pages" -- has_pages "$1"
  wait_for_gone "Please wait while printing page"
}
print_page 1
pdftotext -f 1 -l 1 "$pdf" - | grep -q "DISK TWELVE" || fail "page 1 lacks the title"
pdftotext -f 1 -l 1 "$pdf" - | grep -q "README.TXT" || fail "page 1 lacks the names"
print_page 2
pdftotext -f 2 -l 2 "$pdf" - | grep -q "DISK TWELVE" || fail "page 2 lacks the title"

# Escape arrives with the Enter that starts the run, so the first look at the keyboard finds it.
send_keys F3
wait_for_text "Ready printer and press ◄─┘ to begin"
send_keys Enter Escape
wait_for_text "Print interrupted!  Cancel print?"
send_keys y
wait_for_gone "Please wait while printing page"
wait_until "a PDF of 3 pages" -- has_pages 3
pdftotext -f 3 -l 3 "$pdf" - | grep -q "DISK" && fail "the cancelled run printed its label"
pdftotext -f 1 -l 1 "$pdf" - | grep -q "DISK TWELVE" || fail "the earlier pages were lost"
ls -A "$(dirname "$pdf")" | grep -qv '^Labels.PDF$' && fail "a temporary file was left: $(ls -A "$(dirname "$pdf")")"

quit_app
pass
