#!/usr/bin/env python3
"""Draws the game's small textures into content/textures/ as PNG files.

Run from the repository root: python3 tools/textures/make_textures.py
Deterministic; standard library only. The images are simple shapes drawn
with anti-aliased edges, which is all the screens and the coin flight need.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "textures")


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom, each a list of (r, g, b, a) bytes."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(distance_outside):
    """Anti-aliasing: 1 inside, 0 beyond one pixel outside."""
    return max(0.0, min(1.0, 0.5 - distance_outside))


def coin(size=64):
    c = (size - 1) / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            a = coverage(d - (size / 2.0 - 1.5))
            rim = d > size * 0.36
            # A gold disc with a darker rim and a light upper-left highlight.
            shade = 1.0 - 0.25 * ((x - c) + (y - c)) / size
            base = (200, 150, 20) if rim else (250, 205, 60)
            r, g, b = (min(255, int(v * shade)) for v in base)
            # A raised "D" mark in the middle.
            mark = abs(d - size * 0.18) < 2.0 and x >= c - size * 0.05
            mark = mark or (abs(x - (c - size * 0.05)) < 2.0 and abs(y - c) < size * 0.18)
            if mark and not rim:
                r, g, b = 180, 125, 10
            row.append((r, g, b, int(255 * a)))
        rows.append(row)
    return rows


def white_round(size=64, radius=12):
    """A white rounded square: buttons and panels tint it."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx = max(radius - x, 0, x - (size - 1 - radius))
            dy = max(radius - y, 0, y - (size - 1 - radius))
            d = math.hypot(dx, dy) - radius
            row.append((255, 255, 255, int(255 * coverage(d))))
        rows.append(row)
    return rows


def spinner(size=64):
    """A ring with a gap: it reads as turning when rotated."""
    c = (size - 1) / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            ring = coverage(abs(d - size * 0.36) - size * 0.07)
            angle = math.atan2(y - c, x - c)
            fade = (angle + math.pi) / (2 * math.pi)
            row.append((255, 255, 255, int(255 * ring * fade)))
        rows.append(row)
    return rows


def streaks(width=256, height=64):
    """Horizontal speed streaks, bright on the left and trailing off: the stage fly-by."""
    rows = []
    lanes = [(0.12, 0.05, 0.9), (0.3, 0.09, 0.6), (0.47, 0.04, 1.0), (0.63, 0.08, 0.75), (0.82, 0.05, 0.85)]
    for y in range(height):
        row = []
        v = (y + 0.5) / height
        for x in range(width):
            u = (x + 0.5) / width
            a = 0.0
            for centre, half, length in lanes:
                across = max(0.0, 1 - abs(v - centre) / half)
                along = max(0.0, 1 - u / length) if u < length else 0.0
                a = max(a, across * along)
            row.append((255, 255, 255, int(255 * min(1.0, a))))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    images = (("coin", coin()), ("panel", white_round()), ("spinner", spinner()),
              ("circle", white_round(64, 31.5)), ("streaks", streaks()))
    for name, image in images:
        write_png(os.path.join(OUT, name + ".png"), len(image[0]), len(image), image)
        print("wrote", name)


if __name__ == "__main__":
    main()
