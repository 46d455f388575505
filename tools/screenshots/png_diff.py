#!/usr/bin/env python3
"""Counts the pixels in which two PNG pictures of the same size differ.

Usage: png_diff.py A.png B.png [C.png ...]   prints, for each picture after the
first, the number of its pixels that differ from the first one's (and their
bounding box), and exits 1 when any differs. Reads 8-bit RGB and RGBA pictures,
not interlaced (what the game writes); needs nothing beyond Python itself."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures, not interlaced")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def differing(first, other):
    w, h, bpp, rows = first
    w2, h2, bpp2, rows2 = other
    if (w, h) != (w2, h2):
        return None, None
    count, box = 0, None
    for y in range(h):
        if rows[y] == rows2[y]:
            continue
        for x in range(w):
            if rows[y][x * bpp:x * bpp + 3] != rows2[y][x * bpp2:x * bpp2 + 3]:
                count += 1
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return count, box


def main(paths):
    if len(paths) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    first = read_png(paths[0])
    any_differ = False
    for path in paths[1:]:
        count, box = differing(first, read_png(path))
        if count is None:
            print(f"{path}: another size than {paths[0]}")
            any_differ = True
            continue
        any_differ = any_differ or count > 0
        print(f"{path}: {count} pixels differ" + (f" (within x {box[0]}..{box[2]}, y {box[1]}..{box[3]})" if box else ""))
    return 1 if any_differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
