#!/usr/bin/env bash
# Benchmark of flux and bitcell images (not a test), on the fixtures an independent flux tool
# wrote from a 1.44 MB diskette (tests/fixtures/flux/): a SuperCard Pro file of 3 revolutions a
# track (90 MB), the HFE v1 and v3 files, the KryoFlux stream set. Reports, in one run:
#   1. the bytes one `tagmora batch --dry-run IMAGE` reads from the image (the pread64 and read
#      calls on its file descriptors, counted by strace), against the file's size;
#   2. the whole process's time of `batch --dry-run` for each form and for the raw image the
#      flux was written from, side by side (median of RUNS interleaved runs), each form's ratio
#      to the raw image's, and each one's peak memory;
#   3. a box of 10, 50 and 100 copies of the SCP file in one `batch --dry-run` each: the time,
#      and the time an image;
#   4. the whole disk decoded (bench/flux_decode_bench.cpp: every sector of the volume read):
#      flux transitions a second, and the file's megabytes a second;
#   5. flux images inside archives, decoded as they come: the fixtures as the independent tool
#      packed them (the SCP file in xz, the stream set in zip) and the SCP file in a zip and in
#      gzip: the time of one batch --dry-run and its peak memory;
#   6. hostile files against the good one (bench/flux_hostile_bench.sh): each one's time and peak
#      memory to its error.
# Needs strace, xz and GNU time (/usr/bin/time). Usage: bench/flux_bench.sh [RUNS] [BINARY]
set -euo pipefail

runs=${1:-21}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixtures="$repo/tests/fixtures/flux"

source "$repo/bench/release_build.sh"
release_build flux_decode_bench
decode="$build/bench/flux_decode_bench"
bench_binary "${2:-}"

for name in hd144.img hd144.scp hd144.hfe hd144-v3.hfe; do xz -dc "$fixtures/$name.xz" >"$work/$name"; done
python3 -m zipfile -e "$fixtures/hd144-kf.zip" "$work"
forms=(hd144.img hd144.scp hd144.hfe hd144-v3.hfe hd144-kf/track00.0.raw)

echo "== bytes read from the image: one batch --dry-run =="
for form in "${forms[@]}"; do
  strace -f -e trace=openat,read,pread64,close -o "$work/strace" "$bin" batch --dry-run "$work/$form" \
    >/dev/null 2>&1 || true
  python3 - "$work/strace" "$work/$form" "$form" <<'PY'
import os, re, sys
log, path, form = sys.argv[1:]
# A stream set is read from its folder's files; any other form from its own file.
folder = os.path.dirname(path) if path.endswith(".raw") else None
size = sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder)) if folder else os.path.getsize(path)
fds, read, files = {}, 0, set()
for line in open(log):
    m = re.search(r'openat\([^,]+, "([^"]+)".* = (\d+)$', line)
    if m:
        name, fd = m.groups()
        if name == path or (folder and os.path.dirname(name) == folder):
            fds[fd] = name
        else:
            fds.pop(fd, None)
        continue
    m = re.search(r'\bclose\((\d+)\)', line)
    if m:
        fds.pop(m.group(1), None)
        continue
    m = re.search(r'\b(read|pread64)\((\d+),.*= (\d+)$', line)
    if m and m.group(2) in fds:
        read += int(m.group(3))
        files.add(fds[m.group(2)])
print(f"{form:24} {read:10d} of {size:10d} bytes read ({100.0 * read / size:5.2f} %) from {len(files)} file(s)")
PY
done

echo "== batch --dry-run, the whole process: median of $runs interleaved runs, peak memory =="
BIN="$bin" WORK="$work" RUNS="$runs" FORMS="${forms[*]}" PYTHONPATH="$repo/bench" python3 - <<'PY'
import os, subprocess
from timing import dry_run_medians
bin_path, work, runs, forms = os.environ["BIN"], os.environ["WORK"], int(os.environ["RUNS"]), os.environ["FORMS"].split()
medians = dry_run_medians(bin_path, work, forms, runs)
peaks = {}
for form in forms:
    # One more run on its own, for its peak resident memory.
    timing = os.path.join(work, "time")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", timing, bin_path, "batch", "--dry-run",
                    os.path.join(work, form)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    peaks[form] = int(open(timing).read().split()[-1])
raw = medians[forms[0]]
for form in forms:
    median = medians[form]
    print(f"{form:24} {median * 1000:7.2f} ms  {median / raw:5.2f}x the raw image's  peak {peaks[form]:6d} KiB")
PY

echo "== a box of SCP images: one batch --dry-run =="
mkdir -p "$work/box"
for n in $(seq 1 100); do ln "$work/hd144.scp" "$work/box/disk$n.scp"; done
BIN="$bin" WORK="$work" RUNS="$(( (runs + 1) / 2 ))" python3 - <<'PY'
import os, statistics, subprocess, time
bin_path, work, runs = os.environ["BIN"], os.environ["WORK"], int(os.environ["RUNS"])
for count in (10, 50, 100):
    disks = [os.path.join(work, "box", f"disk{n}.scp") for n in range(1, count + 1)]
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([bin_path, "batch", "--dry-run"] + disks, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    median = statistics.median(times)
    print(f"{count:3d} images: {median * 1000:8.1f} ms, {median * 1000 / count:6.2f} ms an image (median of {runs})")
PY

echo "== the whole disk decoded =="
for form in hd144.scp hd144.hfe hd144-v3.hfe hd144-kf/track00.0.raw; do
  "$decode" "$work/$form" "$(( (runs + 1) / 2 ))"
done

echo "== flux images in archives, one batch --dry-run each =="
cp "$fixtures/hd144.scp.xz" "$fixtures/hd144-kf.zip" "$work/"
(cd "$work" && python3 -c 'import zipfile; z = zipfile.ZipFile("scp.zip", "w", zipfile.ZIP_DEFLATED); z.write("hd144.scp"); z.close()')
gzip -c "$work/hd144.scp" >"$work/hd144.scp.gz"
for form in hd144.scp.xz scp.zip hd144.scp.gz hd144-kf.zip; do
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin" batch --dry-run "$work/$form" >/dev/null 2>"$work/err"
  read -r elapsed peak < <(tail -n 1 "$work/time")
  echo "$form ($(stat -c %s "$work/$form") bytes): ${elapsed} s, peak RSS ${peak} KiB"
done
xz -lvv "$work/hd144.scp.xz" | sed -n 's/^ *Memory needed: */  (the xz stream itself needs /p' | sed 's/$/ to unpack)/'

echo "== hostile files =="
bash "$repo/bench/flux_hostile_bench.sh" "$(( (runs + 1) / 2 ))" "$bin"
