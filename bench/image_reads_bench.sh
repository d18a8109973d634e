#!/usr/bin/env bash
# Benchmark of reading one disk image (not a test): a 1.44 MB diskette with 60 files in its
# root (mformat, mcopy), and the same disk in the other forms the program reads. Reports:
#   1. the system calls of one `tagmora batch --dry-run IMAGE` on the image: how often the image
#      is opened and how many read calls (read, pread64) go to it, counted by strace;
#   2. the whole process's time for each form (median of RUNS interleaved runs), and its ratio
#      to the raw image's: the raw image, ImageDisk, Teledisk and CopyQM files made by dsktrans
#      (when libdsk-utils is installed), a Teledisk file with advanced compression made by
#      tests/support/teledisk_pack.py, the raw image in gzip and in a zip;
#   3. a zip and a gzip stream of 3 GB of zeros (tests/support/zeros_archive.py), and a zip of
#      them that says they are 1 KB: the whole process's time and peak memory until the disk is
#      refused;
#   4. `tagmora --version` (median of RUNS), what loading libarchive costs an empty C program
#      (linked with it against without it, median of RUNS: what a run that reads an archive pays,
#      since the program loads libarchive only then), and the shared libraries the binary loads.
# Needs strace, and libdsk-utils for the dsktrans rows. Usage: bench/image_reads_bench.sh [RUNS]
# (run from anywhere; builds the release copy in build-bench)
set -euo pipefail

runs=${1:-41}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1

source "$repo/bench/release_build.sh"
source "$repo/bench/folders.sh"
bench_binary

make_floppy "$work/disk.img" 60 BENCH
forms=(disk.img)
if command -v dsktrans >/dev/null; then
  for kind in imd:IMD tele:TD0 copyqm:CQM; do
    dsktrans -itype raw -otype "${kind%%:*}" -format ibm1440 "$work/disk.img" "$work/disk.${kind##*:}" >/dev/null 2>&1
    forms+=("disk.${kind##*:}")
  done
fi
if python3 "$repo/tests/support/teledisk_pack.py" "$work/disk.img" "$work/packed.TD0" 2>/dev/null; then
  forms+=(packed.TD0)
fi
gzip -9 -k -c "$work/disk.img" >"$work/disk.img.gz"
(cd "$work" && python3 -c 'import zipfile, sys; z = zipfile.ZipFile("disk.zip", "w", zipfile.ZIP_DEFLATED); z.write("disk.img", "DISK.IMG"); z.close()')
forms+=(disk.img.gz disk.zip)

echo "== system calls on the image: one batch --dry-run =="
for form in "${forms[@]}"; do
  strace -f -e trace=openat,read,pread64 -o "$work/strace" "$bin" batch --dry-run "$work/$form" >/dev/null 2>&1 || true
  python3 - "$work/strace" "$work/$form" "$form" <<'PY'
import re, sys
log, path, form = sys.argv[1:]
opens, reads, fds = 0, 0, set()
for line in open(log):
    m = re.search(r'openat\([^,]+, "([^"]+)".* = (\d+)$', line)
    if m:
        if m.group(1) == path:
            opens += 1
            fds.add(m.group(2))
        else:
            fds.discard(m.group(2))
        continue
    m = re.search(r'\b(read|pread64)\((\d+),', line)
    if m and m.group(2) in fds:
        reads += 1
print(f"{form:14} opened {opens} time(s), {reads} read call(s)")
PY
done

echo "== a zip and a gzip stream of 3 GB of zeros, refused =="
python3 "$repo/tests/support/zeros_archive.py" "$work/zeros.zip" 3000
python3 "$repo/tests/support/zeros_archive.py" "$work/zeros.img.gz" 3000 --gzip
python3 "$repo/tests/support/zeros_archive.py" "$work/lying.zip" 3000 --lying-size
for bomb in zeros.zip zeros.img.gz lying.zip; do
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin" batch --dry-run "$work/$bomb" >/dev/null 2>"$work/err" || true
  read -r elapsed peak < <(tail -n 1 "$work/time")
  echo "$bomb ($(stat -c %s "$work/$bomb") bytes): ${elapsed} s, peak RSS ${peak} KiB: $(head -n 1 "$work/err" | sed 's|.*/||')"
done

printf 'int main(void) { return 0; }\n' >"$work/empty.c"
printf '#include <archive.h>\nint main(void) { return archive_version_number() == 0; }\n' >"$work/with.c"
cc -O2 -o "$work/empty" "$work/empty.c"
cc -O2 -o "$work/with" "$work/with.c" -larchive

echo "== whole process, batch --dry-run, median of $runs interleaved runs =="
BIN="$bin" WORK="$work" RUNS="$runs" FORMS="${forms[*]}" PYTHONPATH="$repo/bench" python3 - <<'PY'
import os, statistics, subprocess, time
from timing import dry_run_medians
bin_path, work, runs, forms = os.environ["BIN"], os.environ["WORK"], int(os.environ["RUNS"]), os.environ["FORMS"].split()
medians = dry_run_medians(bin_path, work, forms, runs)
raw = medians[forms[0]]
for form in forms:
    median = medians[form]
    print(f"{form:14} {median * 1000:7.2f} ms  {median / raw:5.2f}x the raw image")
version = []
for _ in range(runs):
    start = time.perf_counter()
    subprocess.run([bin_path, "--version"], stdout=subprocess.DEVNULL, check=False)
    version.append(time.perf_counter() - start)
print(f"== tagmora --version: {statistics.median(version) * 1000:.2f} ms (median of {runs}) ==")
loads = {name: [] for name in ("empty", "with")}
for _ in range(runs):
    for name in loads:
        start = time.perf_counter()
        subprocess.run([os.path.join(work, name)], check=False)
        loads[name].append(time.perf_counter() - start)
empty, linked = statistics.median(loads["empty"]), statistics.median(loads["with"])
print(f"== loading libarchive: an empty C program {empty * 1000:.2f} ms, linked with libarchive "
      f"{linked * 1000:.2f} ms: {(linked - empty) * 1000:.2f} ms more ==")
PY
echo "== shared libraries of the binary: $(ldd "$bin" | wc -l) =="
ldd "$bin" | awk '{print "  " $1}'
