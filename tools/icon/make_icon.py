#!/usr/bin/env python3
"""Draws the game's icon: a red car seen from above, drifting on a white arc over
a dark rounded square. Writes content/icons/driftline-256.png and -64.png (the
desktop icon and the window icon). --check only compares with what is there.
Pure Python (zlib for PNG): the icon is made, never drawn by hand."""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "icons")
SIZES = (256, 64)
SUPERSAMPLE = 3

BACKGROUND = (38, 44, 56)
ROAD = (72, 80, 96)
ARC = (245, 245, 240)
CAR = (222, 48, 40)
GLASS = (40, 48, 64)
STRIPE = (250, 250, 250)


def rounded_square(x, y, radius):
    """Inside test of the unit square [0,1]^2 with rounded corners."""
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def in_box(x, y, centre, half, angle):
    """Inside test of a rectangle centred at `centre`, half sizes `half`, turned by `angle`."""
    dx, dy = x - centre[0], y - centre[1]
    c, s = math.cos(angle), math.sin(angle)
    u = dx * c + dy * s
    v = -dx * s + dy * c
    return abs(u) <= half[0] and abs(v) <= half[1]


def colour_at(x, y):
    """The icon's colour at (x, y) in [0,1]^2, y down; None outside the rounded square."""
    if not rounded_square(x, y, 0.18):
        return None
    colour = BACKGROUND
    # The drift circle: a ring around a centre to the car's left.
    cx, cy, r = 0.40, 0.58, 0.30
    d = math.hypot(x - cx, y - cy)
    if abs(d - r) < 0.085:
        colour = ROAD
    ang = math.atan2(y - cy, x - cx)
    if abs(d - r) < 0.018 and -2.6 < ang < 1.2:
        colour = ARC
    # The car on the ring, facing along the tangent, its nose turned into the drift.
    car_angle = -0.55
    px, py = cx + r * math.cos(car_angle), cy + r * math.sin(car_angle)
    heading = car_angle + math.pi / 2 - 0.5  # travel is clockwise on screen
    if in_box(x, y, (px, py), (0.16, 0.085), heading):
        colour = CAR
        front = (px + 0.045 * math.cos(heading), py + 0.045 * math.sin(heading))
        if in_box(x, y, front, (0.035, 0.068), heading):
            colour = GLASS
        elif in_box(x, y, (px, py), (0.16, 0.014), heading):
            colour = STRIPE
    return colour


def render(size):
    rows = []
    n = SUPERSAMPLE
    for j in range(size):
        row = bytearray([0])  # PNG filter: none
        for i in range(size):
            acc = [0, 0, 0, 0]
            for sj in range(n):
                for si in range(n):
                    c = colour_at((i + (si + 0.5) / n) / size, (j + (sj + 0.5) / n) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            k = n * n
            a = acc[3] // k
            if a:
                cov = acc[3] / 255
                row += bytes((round(acc[0] / cov), round(acc[1] / cov), round(acc[2] / cov), a))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(argv):
    check = "--check" in argv
    stale = []
    for size in SIZES:
        path = os.path.normpath(os.path.join(OUT, "driftline-%d.png" % size))
        data = render(size)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print("wrote", path)
    if stale:
        print("out of date (run tools/icon/make_icon.py):", " ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
