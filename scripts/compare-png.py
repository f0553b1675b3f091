#!/usr/bin/env python3
"""Compares two PNG files pixel for pixel (standard library only): exit 0 when their sizes and
every pixel agree, 1 with the first differing pixel named, 2 when a file cannot be read."""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # by colour type


def unfilter(rows, stride, bpp):
    out = []
    previous = bytearray(stride)
    for row in rows:
        kind, data = row[0], bytearray(row[1:])
        for i in range(stride):
            left = data[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                data[i] = (data[i] + left) & 255
            elif kind == 2:
                data[i] = (data[i] + up) & 255
            elif kind == 3:
                data[i] = (data[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                data[i] = (data[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        out.append(bytes(data))
        previous = data
    return out


def pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace != 0 or colour not in CHANNELS:
        raise ValueError("only 8-bit, non-interlaced PNG files are compared")
    bpp = CHANNELS[colour]
    stride = width * bpp
    raw = zlib.decompress(idat)
    rows = [raw[y * (stride + 1):(y + 1) * (stride + 1)] for y in range(height)]
    return width, height, bpp, unfilter(rows, stride, bpp)


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print("usage: compare-png.py A.png B.png", file=sys.stderr)
        return 2
    try:
        a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
    except (OSError, ValueError, zlib.error, struct.error, TypeError) as error:
        print("compare-png: %s" % error, file=sys.stderr)
        return 2
    if a[:3] != b[:3]:
        print("compare-png: %dx%d (%d channels) against %dx%d (%d channels)" % (a[:3] + b[:3]))
        return 1
    width, _, bpp, rows = a
    for y, (row_a, row_b) in enumerate(zip(rows, b[3])):
        if row_a != row_b:
            x = next(i for i in range(len(row_a)) if row_a[i] != row_b[i]) // bpp
            print("compare-png: pixel %d,%d differs: %s against %s" % (
                x, y, tuple(row_a[x * bpp:(x + 1) * bpp]), tuple(row_b[x * bpp:(x + 1) * bpp])))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
