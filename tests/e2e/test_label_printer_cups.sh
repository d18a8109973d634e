# A LabelWriter behind CUPS: a queue of the test's own scheduler made from the LabelWriter 450's
# PPD (printer-driver-dymo), printing through cups-filters and the driver to a loopback listener.
# batch --stock dymo-30258 to cups:QUEUE sends one job whose attributes ask for the queue's own
# media of 154 x 198 points, unscaled, which the scheduler hands the driver as the PPD's page
# size w154h198; the printer receives the driver's raster, a label a page, not a PDF. A queue
# without that size (a raw one, which hands the PDF on) is asked for a custom size of the pages:
# a roll's job is as long as its longest label, every page of it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
[[ -x /usr/lib/cups/driver/dymo && -x /usr/lib/cups/filter/raster2dymolw ]] ||
  fail "printer-driver-dymo is not installed"
[[ -x /usr/lib/cups/filter/pdftopdf ]] || fail "cups-filters is not installed"
start_cupsd
cupsd_queue labelwriter dymo:0/cups/model/lw450.ppd
server="$E2E_CUPSD/cups.sock"

for n in 1 2; do mkdir -p "$E2E_WORK/disk$n" && : >"$E2E_WORK/disk$n/FILE$n.TXT"; done
env -u TAGMORA_PRINTER CUPS_SERVER="$server" "$E2E_BIN" batch --stock dymo-30258 --sheet 3.5 \
  -o cups:labelwriter "$E2E_WORK/disk1" "$E2E_WORK/disk2" >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null ||
  fail "batch to the LabelWriter queue: $(cat "$E2E_WORK/err")"

job="$E2E_CUPSD/printer-labelwriter/job-1.bin"
wait_until "the driver's output at the LabelWriter" 60 -- test -f "$job"
# The job's attributes, as the scheduler keeps them: the queue's name of the 54 x 70 mm size.
control="$E2E_CUPSD/spool/c00001"
grep -aqF "custom_54.02x69.85mm_54.02x69.85mm" "$control" || fail "the job does not ask for the diskette label's media"
# The filters' options: that media, unscaled, and the PPD's page size of it for the driver.
options=$(grep -a '\[Job 1\] argv\[5\]=' "$E2E_CUPSD/log/error_log")
for want in media=custom_54.02x69.85mm_54.02x69.85mm print-scaling=none PageSize=w154h198; do
  [[ " ${options//\"/ } " == *" $want "* ]] || fail "the job's filters were not given $want: $options"
done
# The LabelWriter's raster: it begins with the ESC bytes that resynchronise the printer, sets
# each line's width (ESC D) and ends with a form feed (ESC E); no PDF reached the printer.
python3 - "$job" <<'PY' || fail "the printer did not receive the driver's raster"
import sys
data = open(sys.argv[1], "rb").read()
assert len(data) > 1000, len(data)
assert data.startswith(b"\x1b" * 16), data[:32]
assert b"%PDF" not in data
assert b"\x1bD" in data and data.rstrip(b"\x00").endswith(b"\x1bE"), data[-32:]
PY

cupsd_queue roll
env -u TAGMORA_PRINTER CUPS_SERVER="$server" "$E2E_BIN" batch --stock brother-62 --sheet 5.25 --title "{name}" -o cups:roll "$E2E_WORK/disk1" "$E2E_WORK/disk2" \
  >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null || fail "batch to the roll's queue: $(cat "$E2E_WORK/err")"
pdf="$E2E_CUPSD/printer-roll/job-1.bin"
wait_until "the roll's job at its printer" -- test -f "$pdf"
grep -aqE "custom_brother-62_62\.09x[0-9.]+mm" "$E2E_CUPSD/spool/c00002" || fail "the roll's job asks for no custom size"
sizes=$(pdfinfo -f 1 -l 2 "$pdf" | sed -n 's/^Page *[0-9]* size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p' | sort -u)
[[ "$sizes" == "176 x "* && "$(wc -l <<<"$sizes")" == 1 ]] || fail "the roll's pages are not one size 176 points wide: $sizes"
pdftotext "$pdf" - | grep -q FILE2.TXT || fail "the roll's job lacks the second label"
pass
