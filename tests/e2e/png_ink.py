#!/usr/bin/env python3
# Counts the ink of a PNG proof: dark pixels in the band above the stock (the first 60 rows,
# where the note goes) and red pixels anywhere. Prints "DARK RED". Usage: png_ink.py FILE.png
# Reads 8-bit RGB and RGBA images and palette images of 1, 2, 4 or 8 bits a pixel.
# With --phys, prints the image's pHYs chunk instead: "X Y UNIT" (pixels a unit; unit 1 is the
# metre), or "none". With --dark-rows FROM TO FILE.png, the dark pixels of rows FROM to TO - 1.
# With --ink-rows FROM FILE.png, "FIRST LAST": the first row from FROM down with a dark pixel and
# the last row with a red one (-1 for none). With --dark-box LEFT TOP RIGHT BOTTOM FILE.png, the
# dark pixels of that box (columns LEFT to RIGHT - 1, rows TOP to BOTTOM - 1).
import struct
import sys
import zlib


def unfilter(raw, height, stride, bpp):
    """The image's rows of bytes, each row's PNG filter undone."""
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows


def chunks(path):
    """The (type, body) of each chunk of the PNG, each chunk's CRC checked."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) == crc, f'bad CRC in {kind}'
        yield kind, body
        pos += 12 + length


def pixels(path):
    """Width, height and a function giving the (red, green, blue) of a pixel."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, palette = 8, b'', []
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
        elif kind == b'PLTE':
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    if colour == 3:
        stride = (width * depth + 7) // 8
        rows = unfilter(raw, height, stride, 1)
        per_byte = 8 // depth

        def at(x, y):
            byte = rows[y][x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            return palette[(byte >> shift) & ((1 << depth) - 1)]
        return width, height, at
    bpp = {2: 3, 6: 4}[colour]
    rows = unfilter(raw, height, width * bpp, bpp)
    return width, height, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])


if sys.argv[1] == '--dark-rows':
    width, height, at = pixels(sys.argv[4])
    print(sum(1 for y in range(int(sys.argv[2]), min(int(sys.argv[3]), height)) for x in range(width)
              if max(at(x, y)) < 110))
    sys.exit(0)

if sys.argv[1] == '--dark-box':
    width, height, at = pixels(sys.argv[6])
    left, top, right, bottom = (int(arg) for arg in sys.argv[2:6])
    print(sum(1 for y in range(top, min(bottom, height)) for x in range(left, min(right, width))
              if max(at(x, y)) < 110))
    sys.exit(0)

if sys.argv[1] == '--ink-rows':
    width, height, at = pixels(sys.argv[3])
    dark_rows = [y for y in range(int(sys.argv[2]), height) if any(max(at(x, y)) < 110 for x in range(width))]
    red_rows = [y for y in range(height) if any(at(x, y)[0] > 150 and max(at(x, y)[1:]) < 110
                                                for x in range(width))]
    print(dark_rows[0] if dark_rows else -1, red_rows[-1] if red_rows else -1)
    sys.exit(0)

if sys.argv[1] == '--phys':
    found = [body for kind, body in chunks(sys.argv[2]) if kind == b'pHYs']
    print(' '.join(map(str, struct.unpack('>IIB', found[0]))) if found else 'none')
    sys.exit(0)

width, height, at = pixels(sys.argv[1])
dark = red = 0
for y in range(height):
    for x in range(width):
        r, g, b = at(x, y)
        if y < 60 and r < 110 and g < 110 and b < 110:
            dark += 1
        if r > 150 and g < 110 and b < 110:
            red += 1
print(dark, red)
