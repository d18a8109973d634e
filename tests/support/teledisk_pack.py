#!/usr/bin/env python3
"""Makes a Teledisk (.TD0) file of a raw diskette image, for tests: with the advanced
compression (LZSS with adaptive Huffman coding, which LibDsk does not write) unless --normal,
with a comment block unless --no-comment. Each sector's data block is stored as a repeated
2-byte pattern, in runs, or as it is, whichever its bytes suit.

    teledisk_pack.py RAW OUT [--normal] [--no-comment] [--geometry CYLINDERS,HEADS,SECTORS]
                     [--no-data C:H:S]... [--bad-crc C:H:S]... [--data-error C:H:S]... [--version N]

The geometry and sector size come from the image's boot sector unless given. --no-data stores sector S of
cylinder C, head H as an ID without data; --bad-crc stores it with a CRC that does not match;
--data-error flags it as read with a CRC error (its data and CRC kept).
--version sets the header's version byte (default 21, Teledisk 2.1).
"""
import argparse
import struct
import sys

# The advanced compression's parameters.
N, F, THRESHOLD = 4096, 60, 2
N_CHAR = 256 - THRESHOLD + F
T = N_CHAR * 2 - 1
R = T - 1
MAX_FREQ = 0x8000


def crc16(data, crc=0):
    """Teledisk's CRC: polynomial A097h, from 0, most significant bit first."""
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0xA097) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def position_codes():
    """For each value of a match position's upper 6 bits: its code and the code's length."""
    codes, index, upper = {}, 0, 0
    for count, bits in ((1, 3), (3, 4), (8, 5), (12, 6), (24, 7), (16, 8)):
        for _ in range(count):
            codes[upper] = (index >> (8 - bits), bits)
            index += 1 << (8 - bits)
            upper += 1
    return codes


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.value = 0
        self.count = 0

    def put(self, value, bits):
        for shift in range(bits - 1, -1, -1):
            self.value = self.value << 1 | (value >> shift & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.value)
                self.value = self.count = 0

    def flush(self):
        if self.count:
            self.out.append(self.value << (8 - self.count))
            self.value = self.count = 0
        return bytes(self.out)


class Huffman:
    """The adaptive Huffman tree the decoder keeps, kept the same way."""

    def __init__(self):
        self.freq = [0] * (T + 1)
        self.prnt = [0] * (T + N_CHAR)
        self.son = [0] * T
        for i in range(N_CHAR):
            self.freq[i] = 1
            self.son[i] = i + T
            self.prnt[i + T] = i
        i, j = 0, N_CHAR
        while j <= R:
            self.freq[j] = self.freq[i] + self.freq[i + 1]
            self.son[j] = i
            self.prnt[i] = self.prnt[i + 1] = j
            i += 2
            j += 1
        self.freq[T] = 0xFFFF
        self.prnt[R] = 0

    def reconst(self):
        freq, son, prnt = self.freq, self.son, self.prnt
        j = 0
        for i in range(T):
            if son[i] >= T:
                freq[j] = (freq[i] + 1) // 2
                son[j] = son[i]
                j += 1
        i, j = 0, N_CHAR
        while j < T:
            f = freq[i] + freq[i + 1]
            k = j - 1
            while f < freq[k]:
                k -= 1
            k += 1
            freq[k + 1:j + 1] = freq[k:j]
            freq[k] = f
            son[k + 1:j + 1] = son[k:j]
            son[k] = i
            i += 2
            j += 1
        for i in range(T):
            k = son[i]
            prnt[k] = i
            if k < T:
                prnt[k + 1] = i

    def update(self, c):
        freq, son, prnt = self.freq, self.son, self.prnt
        if freq[R] == MAX_FREQ:
            self.reconst()
        c = prnt[c + T]
        while True:
            freq[c] += 1
            k = freq[c]
            l = c + 1
            if k > freq[l]:
                l += 1
                while k > freq[l]:
                    l += 1
                l -= 1
                freq[c] = freq[l]
                freq[l] = k
                i = son[c]
                prnt[i] = l
                if i < T:
                    prnt[i + 1] = l
                j = son[l]
                son[l] = i
                prnt[j] = c
                if j < T:
                    prnt[j + 1] = c
                son[c] = j
                c = l
            c = prnt[c]
            if c == 0:
                break

    def encode(self, c, bits):
        path = []
        k = self.prnt[c + T]
        while k != R:
            parent = self.prnt[k]
            path.append(k - self.son[parent])
            k = parent
        for bit in reversed(path):
            bits.put(bit, 1)
        self.update(c)


def lzhuf(data):
    tree, bits, codes = Huffman(), Bits(), position_codes()
    recent = {}
    t, n = 0, len(data)

    def remember(at):
        if at + 3 <= n:
            chain = recent.setdefault(data[at:at + 3], [])
            chain.append(at)
            if len(chain) > 16:
                del chain[0]

    while t < n:
        best, where = 0, 0
        for s in reversed(recent.get(data[t:t + 3], [])):
            if t - s > N - F:
                break
            length = 0
            while length < F and t + length < n and data[s + length] == data[t + length]:
                length += 1
            if length > best:
                best, where = length, s
                if length == F:
                    break
        if best > THRESHOLD:
            tree.encode(best - THRESHOLD + 255, bits)
            position = t - where - 1
            code, length = codes[position >> 6]
            bits.put(code, length)
            bits.put(position & 0x3F, 6)
            for at in range(t, t + best):
                remember(at)
            t += best
        else:
            tree.encode(data[t], bits)
            remember(t)
            t += 1
    # Decoders that stop as soon as they have taken the input's last byte into their bit buffer
    # (LibDsk's among them) would lose the last code: a few bytes more keep it in reach.
    return bits.flush() + bytes(4)


def data_block(sector):
    """The sector's data block: its encoding byte and encoded bytes, with their length first."""
    if all(sector[i:i + 2] == sector[0:2] for i in range(0, len(sector), 2)):
        body = bytes([1]) + struct.pack("<H", len(sector) // 2) + sector[0:2]
    else:
        runs, i = bytearray(), 0
        while i < len(sector):
            pair = sector[i:i + 2]
            count = 1
            while count < 255 and sector[i + 2 * count:i + 2 * count + 2] == pair:
                count += 1
            if count >= 3:
                runs += bytes([1, count]) + pair
                i += 2 * count
            else:
                literal = sector[i:i + min(2 * count, 255)]
                runs += bytes([0, len(literal)]) + literal
                i += len(literal)
        body = bytes([2]) + bytes(runs)
        if len(body) > len(sector) + 1:
            body = bytes([0]) + sector
    return struct.pack("<H", len(body)) + body


def place(text):
    c, h, s = (int(part) for part in text.split(":"))
    return (c, h, s)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("raw")
    parser.add_argument("out")
    parser.add_argument("--normal", action="store_true")
    parser.add_argument("--no-comment", action="store_true")
    parser.add_argument("--geometry")
    parser.add_argument("--no-data", type=place, action="append", default=[])
    parser.add_argument("--bad-crc", type=place, action="append", default=[])
    parser.add_argument("--data-error", type=place, action="append", default=[])
    parser.add_argument("--version", type=int, default=21)
    args = parser.parse_args()

    raw = open(args.raw, "rb").read()
    size = struct.unpack_from("<H", raw, 11)[0]
    if size not in (128, 256, 512, 1024, 2048, 4096, 8192):
        size = 512
    code = size.bit_length() - 8
    if args.geometry:
        cylinders, heads, sectors = (int(part) for part in args.geometry.split(","))
    else:
        sectors, heads = struct.unpack_from("<HH", raw, 24)
        cylinders = len(raw) // (size * sectors * heads)
    if cylinders * heads * sectors * size != len(raw):
        sys.exit("the image is not %d x %d x %d sectors of %d bytes" % (cylinders, heads, sectors, size))

    body = bytearray()
    if not args.no_comment:
        comment = b"Made for a test\0of the Teledisk reader\0"
        stamp = bytes([100, 0, 1, 12, 0, 0])  # 1 January 2000, noon
        fields = struct.pack("<H", len(comment)) + stamp
        body += struct.pack("<H", crc16(fields + comment)) + fields + comment
    for c in range(cylinders):
        for h in range(heads):
            track = bytes([sectors, c, h])
            body += track + bytes([crc16(track) & 0xFF])
            for s in range(1, sectors + 1):
                at = ((c * heads + h) * sectors + s - 1) * size
                sector = raw[at:at + size]
                if (c, h, s) in args.no_data:
                    body += bytes([c, h, s, code, 0x20, 0])
                    continue
                crc = crc16(sector) & 0xFF
                if (c, h, s) in args.bad_crc:
                    crc ^= 0xFF
                flags = 0x02 if (c, h, s) in args.data_error else 0
                body += bytes([c, h, s, code, flags, crc]) + data_block(sector)
    body.append(0xFF)

    signature = b"TD" if args.normal else b"td"
    header = signature + bytes([0, 0x2A, args.version, 2, 4, 0 if args.no_comment else 0x80, 0, heads])
    header += struct.pack("<H", crc16(header))
    with open(args.out, "wb") as out:
        out.write(header + (bytes(body) if args.normal else lzhuf(bytes(body))))


if __name__ == "__main__":
    main()
