#!/usr/bin/env python3
"""An SCP flux image cut down to its first tracks, for tests: a disk's first cylinders (where its
boot sector, FAT and root directory lie) in a file a fraction of the size, so that flux_noise.py
and a test's runs take moments.

  scp_first_tracks.py IN.scp OUT.scp TRACKS

The tracks below TRACKS (cylinder * 2 + head) are kept, in order, with the header and whatever
lies between the track table and the first track (extension blocks); the others leave the table.
The checksum is made anew."""
import struct, sys

def main():
    src, dst, keep = sys.argv[1], sys.argv[2], int(sys.argv[3])
    dat = open(src, "rb").read()
    if dat[:3] != b"SCP":
        sys.exit("not an SCP image: " + src)
    revs = dat[5]
    offs = struct.unpack("<168I", dat[16:0x2b0])
    first = min((o for o in offs if o), default=len(dat))
    out = bytearray(dat[:first])
    table = [0] * 168
    for tnr in range(min(keep, 168)):
        off = offs[tnr]
        if not off:
            continue
        end = off + 4 + 12 * revs
        for r in range(revs):
            _, count, data = struct.unpack("<3I", dat[off + 4 + 12 * r:off + 16 + 12 * r])
            end = max(end, off + data + 2 * count)
        table[tnr] = len(out)
        out += dat[off:end]
    struct.pack_into("<168I", out, 16, *table)
    struct.pack_into("<I", out, 12, sum(out[16:]) & 0xFFFFFFFF)
    open(dst, "wb").write(bytes(out))

if __name__ == "__main__":
    main()
