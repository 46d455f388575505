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


def picture(width, height, pixel):
    """Rows of RGBA tuples, top row first: pixel(x, y) for every pixel."""
    return [[pixel(x, y) for x in range(width)] for y in range(height)]


def write_pictures(images):
    """Writes each (name, rows) as OUT/name.png."""
    os.makedirs(OUT, exist_ok=True)
    for name, image in images:
        write_png(os.path.join(OUT, name + ".png"), len(image[0]), len(image), image)
        print("wrote", name)


def coverage(distance_outside):
    """Anti-aliasing: 1 inside, 0 beyond one pixel outside."""
    return max(0.0, min(1.0, 0.5 - distance_outside))


def coin(size=64):
    """The coin's face: the flying image, the counter's icon and both faces of the coin in
    the world (whose cylinder maps its caps onto the inscribed disc and its edge onto
    whole columns, so the clear corners keep the rim's colour)."""
    c = (size - 1) / 2.0
    rim_col = (190, 135, 15)

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        a = coverage(d - (size / 2.0 - 1.5))
        # A gold disc with a darker rim and a light upper-left highlight.
        shade = 1.0 - 0.25 * ((x - c) + (y - c)) / size
        ring = coverage(d - size * 0.36)  # 1 inside the face, 0 on the rim
        base = tuple(r * (1 - ring) + f * ring for r, f in zip(rim_col, (250, 205, 60)))
        r, g, b = (min(255, v * shade) for v in base)
        # A raised "D" mark in the middle: a bowl and its upright.
        bowl = coverage(abs(d - size * 0.18) - size * 0.035) * (1.0 if x >= c - size * 0.05 else 0.0)
        stem = coverage(abs(x - (c - size * 0.05)) - size * 0.035) * coverage(abs(y - c) - size * 0.18)
        mark = max(bowl, stem) * ring
        r, g, b = (v * (1 - mark) + m * mark for v, m in zip((r, g, b), (175, 120, 10)))
        return (int(r), int(g), int(b), int(255 * a))

    return picture(size, size, pixel)


def stripes(size, period, colours):
    """Diagonal stripes that tile: two colours in turn along x + y, anti-aliased."""
    half = period / 2.0

    def pixel(x, y):
        t = (x + y + 1.0) % period
        # Distance (pixels, across the stripe) to the nearest colour change.
        edge = min(t, abs(t - half), period - t) / math.sqrt(2)
        # Weight of the pixel's own stripe: a half at the change, whole a pixel away.
        mix = 0.5 + min(edge, 0.5)
        a, b = (colours[0], colours[1]) if t < half else (colours[1], colours[0])
        return tuple(int(p * mix + q * (1 - mix)) for p, q in zip(a, b)) + (255,)

    return picture(size, size, pixel)


HAZARD_YELLOW = (250, 195, 15)
HAZARD_BLACK = (30, 30, 32)


def hazard(size=64):
    """Black and yellow hazard stripes: every deadly wall and fence wears them."""
    return stripes(size, size // 2, (HAZARD_YELLOW, HAZARD_BLACK))


def grain(x, y, seed):
    """A cheap, repeatable wood grain: waves along the board, a little noise across."""
    return 0.5 + 0.25 * math.sin(x * 0.35 + 3.0 * math.sin(y * 0.9 + seed)) + \
        0.25 * math.sin(x * 1.7 + y * 0.3 + seed * 5.0)


def wood(size=64):
    """A crate face: a frame of dark boards, light planks inside and a diagonal brace."""
    light, dark = (200, 145, 80), (120, 78, 38)
    frame = size // 8
    plank = (size - 2 * frame) // 4

    def pixel(x, y):
        inside = frame <= x < size - frame and frame <= y < size - frame
        brace = inside and abs((x - frame) - (y - frame)) < frame * 0.7
        if not inside or brace:
            col, seed = dark, 1.0 if brace else 2.0
            edge = min(x, y, size - 1 - x, size - 1 - y) < 1 or (inside and abs(abs((x - frame) - (y - frame)) - frame * 0.7) < 1)
        else:
            col, seed = light, float((y - frame) // plank)
            edge = (y - frame) % plank == 0
        k = 0.82 + 0.18 * grain(x if inside and not brace else y, y if inside and not brace else x, seed)
        if edge:
            k *= 0.6  # the gaps between boards
        return tuple(min(255, int(v * k)) for v in col) + (255,)

    return picture(size, size, pixel)


def barrel_side(size=64):
    """Round a steel drum: dark blue with two pale ribs and a hazard band at mid height."""
    body, rib = (35, 60, 110), (150, 165, 185)
    band = stripes(size, size // 4, (HAZARD_YELLOW, HAZARD_BLACK))
    def pixel(x, y):
        v = y / (size - 1)  # 0 at the top row: the lid end
        if 0.4 <= v <= 0.6:
            return band[y][x]
        ribbed = abs(v - 0.17) < 0.04 or abs(v - 0.83) < 0.04
        col = rib if ribbed else body
        shade = 0.9 + 0.1 * math.cos(2 * math.pi * x / size)
        return tuple(int(c * shade) for c in col) + (255,)

    return picture(size, size, pixel)


def barrel_lid(size=64):
    """The drum's lid as seen from above: yellow with a black rim and a black flame in a
    warning triangle."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        face = coverage(d - size * 0.42)  # 1 inside the rim
        col = [v * face + w * (1 - face) for v, w in zip(HAZARD_YELLOW, HAZARD_BLACK)]
        # Image units, y down: a triangle with its apex at the top, its base below the centre.
        px, py = (x - c) / size, (y - c) / size
        outer = py < 0.22 and abs(px) * 1.73 < py + 0.3
        inner = py < 0.17 and abs(px) * 1.73 < py + 0.3 - 0.1
        # A flame: a drop, round below and pointed above, inside the triangle.
        fy = (py - 0.08) / 0.12  # -1 .. 1 over the flame's height
        width = 0.09 * math.sqrt(max(0.0, 1 - fy * fy)) if fy > 0 else 0.09 * (1 + fy) if fy > -1 else 0
        flame = abs(px) < width
        if (outer and not inner) or flame:
            col = list(HAZARD_BLACK)
        return tuple(int(v) for v in col) + (int(255 * coverage(d - (size / 2.0 - 1))),)

    return picture(size, size, pixel)


def white_round(size=64, radius=12):
    """A white rounded square: buttons and panels tint it."""

    def pixel(x, y):
        dx = max(radius - x, 0, x - (size - 1 - radius))
        dy = max(radius - y, 0, y - (size - 1 - radius))
        d = math.hypot(dx, dy) - radius
        return (255, 255, 255, int(255 * coverage(d)))

    return picture(size, size, pixel)


def spinner(size=64):
    """A ring with a gap: it reads as turning when rotated."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        ring = coverage(abs(d - size * 0.36) - size * 0.07)
        angle = math.atan2(y - c, x - c)
        fade = (angle + math.pi) / (2 * math.pi)
        return (255, 255, 255, int(255 * ring * fade))

    return picture(size, size, pixel)


def main():
    write_pictures((("coin", coin()), ("panel", white_round()), ("spinner", spinner()),
                    ("circle", white_round(64, 31.5)), ("hazard", hazard()), ("wood", wood()),
                    ("barrel", barrel_side()), ("barrel_lid", barrel_lid())))


if __name__ == "__main__":
    main()
