# Batch mode to a CUPS queue of the test's own scheduler: the whole run, pages and all, is one
# job carrying exactly the bytes the same run writes to a print file, titled after its labels.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_cupsd
cupsd_queue box
server="$E2E_CUPSD/cups.sock"

# Thirteen folder disks: a full sheet and one label of a second.
disks=()
for n in $(seq -w 1 13); do
  mkdir -p "$E2E_WORK/disk$n"
  : >"$E2E_WORK/disk$n/file$n.txt"
  disks+=("$E2E_WORK/disk$n")
done
cd "$E2E_RUN_DIR"
env -u TAGMORA_PRINTER "$E2E_BIN" batch -o "$E2E_WORK/box.pcl" "${disks[@]}" </dev/null ||
  fail "the batch to a print file failed"
env -u TAGMORA_PRINTER CUPS_SERVER="$server" "$E2E_BIN" batch -o cups-raw:box "${disks[@]}" </dev/null \
  2>"$E2E_WORK/err" || fail "the batch to CUPS failed: $(cat "$E2E_WORK/err")"

job="$E2E_CUPSD/printer-box/job-1.bin"
wait_until "the job at the queue's printer" -- test -f "$job"
cmp -s "$job" "$E2E_WORK/box.pcl" || fail "the job's bytes are not those of the print file"
assert_eq 2 "$(tr -cd '\f' <"$job" | wc -c)" "form feeds (pages) in the job"
assert_eq 1 "$(lpstat -h "$server" -W all -o | grep -c '^box-')" "jobs of the run"
grep -aqF "disk01, disk02, disk03" "$E2E_CUPSD/spool/c00001" || fail "the job is not titled after the labels"

env -u TAGMORA_PRINTER CUPS_SERVER="$server" "$E2E_BIN" batch -o cups-raw:nosuch "${disks[@]}" </dev/null \
  2>"$E2E_WORK/err" && fail "a batch to a queue that does not exist succeeded"
grep -qF "CUPS has no queue named nosuch" "$E2E_WORK/err" || fail "the refusal lacks its reason: $(cat "$E2E_WORK/err")"
pass
