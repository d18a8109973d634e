#!/usr/bin/env python3
"""An SCP flux image as a capture that did not wait for the index would have read it, for tests.

  scp_turned.py IN.scp OUT.scp TURN

IN's revolutions (index to index, as a capture cued to the index reads them) are joined and cut
again TURN (0..1) of a revolution past each index: OUT holds one revolution fewer a track, each
beginning in the middle of the track where the one before it ends, and its flags say the capture
was not cued to the index. The checksum is made anew."""
import struct, sys

def intervals(dat, off, count):
    """The ticks of `count` 16-bit intervals at `off`, a zero adding 65,536 to the next."""
    out, carry = [], 0
    for (v,) in struct.iter_unpack(">H", dat[off:off + 2 * count]):
        if v == 0:
            carry += 0x10000
            continue
        out.append(carry + v)
        carry = 0
    return out

def written(flux):
    data = bytearray()
    for v in flux:
        while v > 0xFFFF:
            data += b"\0\0"
            v -= 0x10000
        data += struct.pack(">H", v)
    return bytes(data)

def main():
    src, dst, turn = sys.argv[1], sys.argv[2], float(sys.argv[3])
    dat = open(src, "rb").read()
    if dat[:3] != b"SCP" or dat[5] < 2:
        sys.exit("not an SCP image of two revolutions or more: " + src)
    revs = dat[5]
    offs = struct.unpack("<168I", dat[16:0x2b0])
    first = min((o for o in offs if o), default=len(dat))
    out = bytearray(dat[:first])
    out[5] = revs - 1
    out[8] &= 0xFE  # not cued to the index
    table = [0] * 168
    for tnr, off in enumerate(offs):
        if not off:
            continue
        turns = []
        for r in range(revs):
            _, count, data = struct.unpack("<3I", dat[off + 4 + 12 * r:off + 16 + 12 * r])
            turns.append(intervals(dat, off + data, count))
        joined = [v for t in turns for v in t]
        # Where each new revolution begins: TURN of the way into each old one but the last.
        starts, at = [], 0
        for t in turns:
            total, run, n = sum(t), 0, 0
            while n < len(t) and run < turn * total:
                run += t[n]
                n += 1
            starts.append(at + n)
            at += len(t)
        header, body = b"TRK" + bytes([tnr]), b""
        for r in range(revs - 1):
            flux = joined[starts[r]:starts[r + 1]]
            data = written(flux)
            header += struct.pack("<3I", sum(flux), len(data) // 2, 4 + 12 * (revs - 1) + len(body))
            body += data
        table[tnr] = len(out)
        out += header + body
    struct.pack_into("<168I", out, 16, *table)
    struct.pack_into("<I", out, 12, sum(out[16:]) & 0xFFFFFFFF)
    open(dst, "wb").write(bytes(out))

if __name__ == "__main__":
    main()
