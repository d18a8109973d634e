#!/usr/bin/env bash
# Benchmark of flux made to cost (not a test): how long `tagmora batch --dry-run` takes to its
# error on hostile flux files, against the good 1.44 MB SuperCard Pro fixture (3 revolutions a
# track) it would list instead. Each hostile SCP file's boot cylinder (both heads) holds as much
# flux as the form lets a track hold (2 Mi intervals, in revolutions of 512 Ki or 128 Ki):
#   noise        intervals of two, three or four 1 us cells at random (a recording, no sync mark);
#   all-short    every interval 75 ns (cells that short, so many of them a turn);
#   all-long     every interval 1.6 ms;
#   most-flux    every interval 2 us, the shortest of a high-density recording;
#   endless-sync 16 revolutions of nothing but sync marks and IDs whose CRC fails;
#   huge-count   a revolution whose header claims 10^8 intervals;
# and two KryoFlux stream files of 4 MB without an index pulse (noise, and every flux the
# shortest a code holds), and an HFE file of noise. Prints each one's median time of RUNS runs,
# its ratio to the good SCP file's (the good KryoFlux set of the same disk is timed beside it),
# its peak memory and its error.
# Needs GNU time (/usr/bin/time). Usage: bench/flux_hostile_bench.sh [RUNS] [BINARY]
set -euo pipefail

runs=${1:-11}
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$repo/bench/release_build.sh"
bench_binary "${2:-}"

xz -dc "$repo/tests/fixtures/flux/hd144.scp.xz" >"$work/hd144.scp"
python3 -m zipfile -e "$repo/tests/fixtures/flux/hd144-kf.zip" "$work"
python3 - "$work" <<'PY'
import os, random, struct, sys
work = sys.argv[1]
rnd = random.Random(1)

def be16(values):
    return b"".join(struct.pack(">H", v) for v in values)

def scp(path, tracks):
    """`tracks`: for tracks 0 and 1, a list of revolutions, each (claimed count, interval bytes)."""
    revolutions = len(tracks[0])
    table = [0] * 168
    body = b""
    for number, track in enumerate(tracks):
        table[number] = 16 + 168 * 4 + len(body)
        header = b"TRK" + bytes([number])
        data = b""
        for count, values in track:
            header += struct.pack("<3I", 0, count, 4 + 12 * revolutions + len(data))
            data += values
        body += header + data
    open(path, "wb").write(b"SCP" + bytes([0x19, 0x80, revolutions, 0, len(tracks) - 1, 1, 0, 0, 0]) +
                           struct.pack("<I", 0) + struct.pack("<168I", *table) + body)

def mfm(data, last=0):
    """The cells of `data` in MFM, `last` the data bit before it."""
    cells = []
    for byte in data:
        for n in range(7, -1, -1):
            bit = byte >> n & 1
            cells += [1 if bit == 0 and last == 0 else 0, bit]
            last = bit
    return cells

def intervals(cells, ticks):
    out, gap = [], 0
    for cell in cells:
        gap += 1
        if cell:
            out.append(gap * ticks)
            gap = 0
    return out

def both(revolution, count):
    return [[revolution] * count, [revolution] * count]

noise = be16(40 * rnd.choice((2, 3, 4)) for _ in range(1 << 19))
scp(os.path.join(work, "noise.scp"), both((1 << 19, noise), 4))
scp(os.path.join(work, "all-short.scp"), both((1 << 19, be16([3] * (1 << 19))), 4))
scp(os.path.join(work, "all-long.scp"), both((1 << 19, be16([0xFFFF] * (1 << 19))), 4))
scp(os.path.join(work, "most-flux.scp"), both((1 << 19, be16([80] * (1 << 19))), 4))
sync = [0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1] * 3
record = mfm(b"\x4e" * 8 + b"\x00" * 12)
record += sync + mfm(b"\xfe\x00\x00\x01\x02\xde\xad", 1)
flux = intervals(record * 4000, 40)[: 1 << 17]
scp(os.path.join(work, "endless-sync.scp"), both((len(flux), be16(flux)), 16))
scp(os.path.join(work, "huge-count.scp"), both((10 ** 8, b""), 1))

info = b"sck=24027428.5714285"
start = bytes([0x0D, 0x04, len(info), 0]) + info
for name, flux in (("noise", bytes(rnd.choice((48, 72, 96)) for _ in range(4 * 1024 * 1024 - 32))),
                   ("short", bytes([0x0E]) * (4 * 1024 * 1024 - 32))):
    os.makedirs(os.path.join(work, "kf-" + name), exist_ok=True)
    open(os.path.join(work, "kf-" + name, "track00.0.raw"), "wb").write(start + flux)

hfe = bytearray(b"HXCPICFE" + bytes([0, 80, 2, 0xFF]) + struct.pack("<HH", 500, 0) + bytes([0xFF, 1, 1, 0]))
hfe += b"\xff" * (512 - len(hfe))
lst = b"".join(struct.pack("<HH", 2 + 100 * c, 50000) for c in range(80))
hfe += lst + b"\xff" * (512 - len(lst))
hfe += bytes(rnd.getrandbits(8) for _ in range(80 * 100 * 512))
open(os.path.join(work, "noise.hfe"), "wb").write(hfe)
PY

forms=(hd144.scp hd144-kf/track00.0.raw noise.scp all-short.scp all-long.scp most-flux.scp endless-sync.scp huge-count.scp
  kf-noise/track00.0.raw kf-short/track00.0.raw noise.hfe)
echo "== batch --dry-run to its listing or error: median of $runs runs, peak memory =="
BIN="$bin" WORK="$work" RUNS="$runs" FORMS="${forms[*]}" PYTHONPATH="$repo/bench" python3 - <<'PY'
import os, subprocess
from timing import dry_run_medians
bin_path, work, runs, forms = os.environ["BIN"], os.environ["WORK"], int(os.environ["RUNS"]), os.environ["FORMS"].split()
medians = dry_run_medians(bin_path, work, forms, runs)
for form in forms:
    timing = os.path.join(work, "time")
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", timing, bin_path, "batch", "--dry-run",
                           os.path.join(work, form)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    peak = int(open(timing).read().split()[-1])
    said = next((line for line in done.stderr.splitlines() if line.strip()), "listed").split("/")[-1]
    print(f"{form:24} {os.path.getsize(os.path.join(work, form)):9d} bytes {medians[form] * 1000:8.2f} ms "
          f"{medians[form] / medians[forms[0]]:6.2f}x the good file's  peak {peak:6d} KiB  {said}")
PY
