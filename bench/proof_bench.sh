#!/usr/bin/env bash
# Benchmark of the proofs and of fitting (not a test), every figure side by side in one run, each
# the median of interleaved runs; with BEFORE, another build of the program (an earlier one, say)
# is measured beside this one, row by row:
#   1. a full 5.25-inch sheet (12 labels of 45 names) to a PNG proof, `batch -o x.png`, against
#      GhostPCL's `pcl6 -sDEVICE=png16m -r150` of the same print where it is installed;
#   2. `batch --fit` against the same run without it, to a print file: 120 diskette images (10
#      sheets), and 1000 (84 sheets);
#   3. the first frame with TAGMORA_PRINTER=x.pdf and =x.png against the default printer's;
#   4. F3 of the full sheet, filled on a pseudo-terminal, with TAGMORA_PRINTER=x.png (Enter at
#      the ready notice to the proof in place);
#   5. F3 to a PDF 30 times in one session, two labels filled: the 30th print against the first
#      (Enter at the ready notice to the PDF renamed into place);
#   6. the peak memory of `batch --stock dymo-30258` to a PDF, 5000 labels against 500;
#   7. the PNG proof's pHYs chunk.
# Usage: bench/proof_bench.sh [RUNS] [BEFORE] [BINARY]   (without BINARY: the release copy in
# build-bench)
set -euo pipefail

runs=${1:-11}
before=${2:-}
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/release_build.sh"
source "$repo/bench/folders.sh"
bench_binary "${3:-}"
[[ -z "$before" ]] || before=$(cd "$(dirname "$before")" && pwd)/$(basename "$before")
work=$(mktemp -d "${TMPDIR:-/tmp}/tagmora-proof.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== making the disks =="
mkdir -p "$work/sheet"
for n in $(seq -w 1 12); do
  mkdir -p "$work/sheet/DISK$n"
  (cd "$work/sheet/DISK$n" && seq -f "FILE%02g.TXT" 1 45 | xargs touch)
done
make_floppy "$work/template.img" 45 BENCH
mkdir -p "$work/images10" "$work/images1000"
for n in $(seq -w 1 1000); do cp --sparse=always "$work/template.img" "$work/images1000/d$n.img"; done
for n in $(seq -w 1 120); do ln -s "$work/images1000/d0$n.img" "$work/images10/d$n.img"; done
for count in 500 5000; do
  mkdir -p "$work/labels$count"
  (cd "$work/labels$count" && seq -f "L%g" 1 "$count" | xargs mkdir && seq -f "L%g/A.TXT" 1 "$count" | xargs touch)
done
"$bin" batch -o "$work/sheet.pcl" "$work/sheet"/DISK* >/dev/null
pcl6=$(command -v pcl6 || command -v gpcl6 || true)

BIN="$bin" BEFORE="$before" PCL6="$pcl6" WORK="$work" RUNS="$runs" PYTHONPATH="$repo/bench" python3 - <<'PY'
import glob, os, pty, select, signal, statistics, struct, subprocess, time, fcntl, termios
from timing import bench_env, first_frame, timed

work, runs = os.environ["WORK"], int(os.environ["RUNS"])
builds = {"this build": os.environ["BIN"]}
if os.environ["BEFORE"]:
    builds = {"before": os.environ["BEFORE"], "this build": os.environ["BIN"]}
env = bench_env()
sheet = sorted(glob.glob(os.path.join(work, "sheet", "DISK*")))


def medians(jobs, count):
    """The median ms of each job (name -> function), the jobs taken by turns."""
    times = {name: [] for name in jobs}
    for i in range(count):
        order = list(jobs.items())
        for name, job in (order if i % 2 == 0 else order[::-1]):
            times[name].append(job())
    return {name: statistics.median(t) for name, t in times.items()}


def batch(binary, *arguments):
    return lambda: timed([binary, "batch", *arguments], cwd=work, env=env)


print("== 1. a full 5.25-inch sheet to a PNG proof ==")
jobs = {name: batch(binary, "-o", os.path.join(work, name.replace(" ", "") + ".png"), *sheet)
        for name, binary in builds.items()}
pcl6 = os.environ["PCL6"]
if pcl6:
    jobs["pcl6 png16m 150 dpi"] = lambda: timed([pcl6, "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r150",
                                                 "-sOutputFile=" + os.path.join(work, "gs.png"),
                                                 os.path.join(work, "sheet.pcl")])
got = medians(jobs, runs)
for name, ms in got.items():
    print(f"  {name:22s} {ms:8.2f} ms")
if pcl6:
    for name in builds:
        print(f"  {name}: {got[name] / got['pcl6 png16m 150 dpi']:.2f}x pcl6's time")
else:
    print("  pcl6 (GhostPCL) is not installed: its row and the ratio to it are skipped")

print("== 2. batch --fit against the same run without it, to a print file ==")
for disks, count in (("images10", runs), ("images1000", 3)):
    jobs = {}
    for name, binary in builds.items():
        if name == "before" and disks == "images1000":
            continue  # 14 s a run: measured once below
        folder = os.path.join(work, disks)
        jobs[name + " without"] = batch(binary, "--images", folder, "-o", os.path.join(work, "plain.pcl"))
        jobs[name + " --fit"] = batch(binary, "--fit", "--images", folder, "-o", os.path.join(work, "fit.pcl"))
    got = medians(jobs, count)
    for name in builds:
        if name + " --fit" in got:
            plain, fit = got[name + " without"], got[name + " --fit"]
            print(f"  {disks}, {name}: {plain:.1f} ms without --fit, {fit:.1f} ms with it: {fit / plain:.2f}x")
if "before" in builds:
    folder = os.path.join(work, "images1000")
    plain = batch(builds["before"], "--images", folder, "-o", os.path.join(work, "plain.pcl"))()
    fit = batch(builds["before"], "--fit", "--images", folder, "-o", os.path.join(work, "fit.pcl"))()
    print(f"  images1000, before (one run): {plain:.1f} ms without --fit, {fit:.1f} ms with it: {fit / plain:.2f}x")

print("== 3. the first frame at 80x25 ==")
jobs = {}
for name, binary in builds.items():
    for printer in ("", "x.pdf", "x.png"):
        printed = dict(env, TAGMORA_PRINTER=printer) if printer else env
        jobs[(name, printer)] = (lambda b, e: lambda: first_frame([b], work, e, 0.2)[0])(binary, printed)
got = medians(jobs, max(runs, 21))
for name in builds:
    default = got[(name, "")]
    print(f"  {name}: default printer {default:.2f} ms, x.pdf {got[(name, 'x.pdf')]:.2f} ms "
          f"({got[(name, 'x.pdf')] / default:.2f}x), x.png {got[(name, 'x.png')]:.2f} ms "
          f"({got[(name, 'x.png')] / default:.2f}x)")


def quiet(fd, seconds):
    """Reads the program's output until it has been silent for `seconds`."""
    while select.select([fd], [], [], seconds)[0]:
        try:
            if not os.read(fd, 65536):
                return
        except OSError:
            return


def session(binary, printer, labels, prints, produced):
    """ms of each of `prints` F3 runs in one session to `printer`, `labels` labels filled from the
    last position back; the k-th run is done when produced(k) is a file it was not before."""
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(work)
        os.execve(binary, [binary], dict(env, TAGMORA_PRINTER=printer, TAGMORA_DRIVE_A=sheet[0]))
    quiet(fd, 0.3)
    for n in range(labels):
        for keys in (b"\r", b"LABEL %d\r" % (labels - n), b"\x1b[D"):
            os.write(fd, keys)
            quiet(fd, 0.15)
    times = []
    for k in range(1, prints + 1):
        path = produced(k)
        state = os.stat(path).st_ino if os.path.exists(path) else None
        os.write(fd, b"\x1bOR")  # F3
        quiet(fd, 0.15)
        start = time.perf_counter()
        os.write(fd, b"\r")
        while (os.stat(path).st_ino if os.path.exists(path) else None) == state:
            time.sleep(0.0002)
        times.append((time.perf_counter() - start) * 1000.0)
        quiet(fd, 0.1)
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    return times


def fresh(*paths):
    for path in paths:
        for old in glob.glob(path):
            os.remove(old)


print("== 4. F3 of the full sheet to TAGMORA_PRINTER=x.png (Enter to the proof in place) ==")
for name, binary in builds.items():
    proofs = []
    for _ in range(3):
        fresh(os.path.join(work, "f3*.png"))
        proofs += session(binary, os.path.join(work, "f3.png"), 12, 5,
                          lambda k: os.path.join(work, "f3.png" if k == 1 else f"f3-{k}.png"))
    print(f"  {name}: median {statistics.median(proofs):.2f} ms (min {min(proofs):.2f}, {len(proofs)} prints)")


print("== 5. F3 to a PDF, 30 times in one session (Enter to the PDF in place) ==")
pdf = os.path.join(work, "session.pdf")
for name, binary in builds.items():
    sessions = []
    for _ in range(3):
        fresh(pdf)
        sessions.append(session(binary, pdf, 2, 30, lambda k: pdf))
    first = statistics.median(s[0] for s in sessions)
    last = statistics.median(s[29] for s in sessions)
    early = statistics.median(t for s in sessions for t in s[1:5])
    late = statistics.median(t for s in sessions for t in s[25:30])
    print(f"  {name}: 1st {first:.2f} ms, 30th {last:.2f} ms: {last / first:.2f}x "
          f"(2nd-5th {early:.2f} ms, 26th-30th {late:.2f} ms: {late / early:.2f}x; medians of 3 sessions)")

print("== 6. peak memory, batch --stock dymo-30258 to a PDF ==")
for name, binary in builds.items():
    peaks = {}
    for count in (500, 5000):
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", os.path.join(work, "rss"), binary, "batch",
                        "--stock", "dymo-30258", "-o", os.path.join(work, f"labels{count}.pdf"),
                        *sorted(glob.glob(os.path.join(work, f"labels{count}", "L*")))],
                       cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        peaks[count] = int(open(os.path.join(work, "rss")).read().split()[-1])
    print(f"  {name}: 500 labels {peaks[500]} KiB, 5000 labels {peaks[5000]} KiB: "
          f"{peaks[5000] / peaks[500]:.2f}x")

print("== 7. the PNG proof's pHYs chunk ==")
for name in builds:
    data = open(os.path.join(work, name.replace(" ", "") + ".png"), "rb").read()
    at = data.find(b"pHYs")
    if at < 0:
        print(f"  {name}: none")
    else:
        x, y, unit = struct.unpack(">IIB", data[at + 4:at + 13])
        print(f"  {name}: {x} x {y} pixels a {'metre' if unit == 1 else 'unit'} ({x * 0.0254:.1f} dpi)")
PY
