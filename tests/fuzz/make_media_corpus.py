#!/usr/bin/env python3
"""Writes the seed corpora of the font, png and wav fuzz targets: a tiny TrueType
font with every structure the game's font reader checks (a character map of
format 4 or 12, a simple glyph, one that starts off the curve, a composite, kern
and GPOS pair kerning), a few small PNGs of the colour types the decoder meets,
and WAV files of each layout the decoder reads. Each corpus also has one broken
file. The output is deterministic, so re-running it changes nothing."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def out(kind, name, data):
    folder = os.path.join(HERE, "corpus", kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- fonts -------------------------------------------------------------------

def simple_glyph(contours):
    """contours: lists of (x, y, on_curve). Coordinates as full 16-bit deltas."""
    pts = [p for c in contours for p in c]
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes(1 if p[2] else 0 for p in pts)
    px = py = 0
    for p in pts:
        data += struct.pack(">h", p[0] - px)
        px = p[0]
    for p in pts:
        data += struct.pack(">h", p[1] - py)
        py = p[1]
    return data + b"\0" * (len(data) % 2)


def composite_glyph(box, parts):
    data = struct.pack(">hhhhh", -1, *box)
    for i, (glyph, dx, dy) in enumerate(parts):
        flags = 0x1 | 0x2 | (0x20 if i + 1 < len(parts) else 0)
        data += struct.pack(">HHhh", flags, glyph, dx, dy)
    return data


def cmap_format4(mapping):
    segs = [(c, c, g - c) for c, g in sorted(mapping.items())] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segs)
    sr = 1
    while sr * 2 <= n:
        sr *= 2
    es = sr.bit_length() - 1
    body = struct.pack(">HHHH", 2 * n, 2 * sr, es, 2 * n - 2 * sr)
    body += b"".join(struct.pack(">H", s[1]) for s in segs) + b"\0\0"
    body += b"".join(struct.pack(">H", s[0]) for s in segs)
    body += b"".join(struct.pack(">h", s[2]) for s in segs)
    body += b"".join(struct.pack(">H", 0) for s in segs)
    return struct.pack(">HHH", 4, 6 + len(body), 0) + body


def cmap_format12(mapping):
    groups = b"".join(struct.pack(">III", c, c, g) for c, g in sorted(mapping.items()))
    return struct.pack(">HHIII", 12, 0, 16 + len(groups), 0, len(mapping)) + groups


def gpos(pair_format):
    # One lookup of type 2 (pair adjustment) with one subtable: 'A' (glyph 1)
    # followed by 'V' (glyph 2) moves by -80 units.
    coverage = struct.pack(">HHH", 1, 1, 1)
    if pair_format == 1:
        pairset = struct.pack(">HHh", 1, 2, -80)
        head = 10 + 2
        sub = struct.pack(">HHHHHH", 1, head + len(pairset), 4, 0, 1, head) + pairset + coverage
    else:
        class1 = struct.pack(">HHHH", 1, 1, 1, 1)  # glyph 1 in class 1
        class2 = struct.pack(">HHHH", 1, 2, 1, 1)  # glyph 2 in class 1
        records = struct.pack(">hhhh", 0, 0, 0, -80)  # 2 x 2 classes
        base = 16 + len(records)
        sub = (struct.pack(">HHHHHHHH", 2, base + 16, 4, 0, base, base + 8, 2, 2) + records + class1 + class2
               + coverage)
    lookup = struct.pack(">HHHH", 2, 0, 1, 8) + sub
    lookups = struct.pack(">HH", 1, 4) + lookup
    return struct.pack(">HHHHH", 1, 0, 10, 10, 10) + lookups


def font(cmap_sub, pair_format, extra=()):
    square = simple_glyph([[(100, 0, 1), (100, 700, 1), (500, 700, 1), (500, 0, 1)]])
    vee = simple_glyph([[(0, 700, 1), (300, 0, 1), (600, 700, 1), (450, 700, 1), (300, 200, 0)]])
    ring = simple_glyph([[(300, 0, 0), (600, 350, 0), (300, 700, 0), (0, 350, 0)],
                         [(300, 100, 1), (150, 350, 1), (300, 600, 1), (450, 350, 1)]])
    accent = composite_glyph((100, 0, 500, 900), [(1, 0, 0), (1, 0, 200)])
    glyphs = [b"", square, vee, ring, accent] + list(extra)
    glyf = b"".join(glyphs)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g))
    loca = b"".join(struct.pack(">I", o) for o in offsets)
    mapping = {ord("A"): 1, ord("V"): 2, ord("O"): 3, 0xC1: 4}
    cmap = struct.pack(">HHHHI", 0, 1, 3, 10 if cmap_sub is cmap_format12 else 1, 12) + cmap_sub(mapping)
    head = struct.pack(">IIIIHHQQhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, 0, 600, 900, 0, 8,
                       2, 1, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 900, -200, 0, 650, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0,
                       len(glyphs))
    hmtx = b"".join(struct.pack(">Hh", 600, 0) for _ in glyphs)
    maxp = struct.pack(">IH", 0x5000, len(glyphs))
    kern = struct.pack(">HHHHHHHHHHh", 0, 1, 0, 20, 1, 1, 6, 0, 0, 1, 2) + struct.pack(">h", -60)
    tables = {"GPOS": gpos(pair_format), "cmap": cmap, "glyf": glyf, "head": head, "hhea": hhea,
              "hmtx": hmtx, "kern": kern, "loca": loca, "maxp": maxp}
    n = len(tables)
    header = struct.pack(">IHHHH", 0x10000, n, 16, 4, 16 * n - 64)
    offset = 12 + 16 * n
    directory = b""
    body = b""
    for tag in sorted(tables):
        data = tables[tag]
        directory += struct.pack(">4sIII", tag.encode(), 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return header + directory + body


# ---- images ------------------------------------------------------------------

def png(width, height, colour_type, depth, rows, palette=None, interlace=0):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    raw = b"".join(b"\0" + r for r in rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if palette:
        data += chunk(b"PLTE", palette)
    return data + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# ---- sounds ------------------------------------------------------------------

def wav(channels, bits, frames, extensible=False, extra=b""):
    rate = 22050
    block = channels * bits // 8
    if bits == 8:
        samples = bytes((128 + (i * 37) % 100) & 0xFF for i in range(frames * channels))
    else:
        samples = b"".join(struct.pack("<h", (i * 997) % 20000 - 10000) for i in range(frames * channels))
    if extensible:
        guid = struct.pack("<H", 1) + bytes([0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
        fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * block, block, bits, 22, bits, 0) + guid
    else:
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra
    body += b"data" + struct.pack("<I", len(samples)) + samples + b"\0" * (len(samples) % 2)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    f4 = font(cmap_format4, 1)
    out("font", "tiny_format4_pairs.ttf", f4)
    out("font", "tiny_format12_classes.ttf", font(cmap_format12, 2))
    out("font", "broken_truncated.ttf", f4[: len(f4) * 2 // 3])
    # Past the limits on one glyph: parts inside parts ten deep (each glyph placing
    # the one before it), 4200 parts, and parts that stb would copy over
    # and over (160 parts of a 98-point outline).
    deep = [composite_glyph((100, 0, 500, 700), [(1 if k == 0 else 4 + k, 0, 0)]) for k in range(10)]
    out("font", "broken_nested_too_deep.ttf", font(cmap_format4, 1, deep))
    out("font", "broken_too_many_parts.ttf", font(cmap_format4, 1, [composite_glyph((100, 0, 500, 700), [(0, 0, 0)] * 4200)]))
    points = [(300 + int(200 * math.cos(k / 98 * 6.283)), 350 + int(200 * math.sin(k / 98 * 6.283)), 1)
              for k in range(98)]
    out("font", "broken_costly_composite.ttf",
        font(cmap_format4, 1, [simple_glyph([points]), composite_glyph((100, 150, 500, 550), [(5, 0, 0)] * 160)]))

    out("png", "rgba_2x2.png", png(2, 2, 6, 8, [b"\xff\0\0\xff\0\xff\0\x80", b"\0\0\xff\xff\xff\xff\xff\0"]))
    out("png", "grey16_3x1.png", png(3, 1, 0, 16, [b"\0\0\x80\0\xff\xff"]))
    out("png", "palette_4x2.png", png(4, 2, 3, 2, [b"\x1b", b"\xe4"], palette=b"\0\0\0\xff\0\0\0\xff\0\0\0\xff"))
    out("png", "rgb_3x3.png", png(3, 3, 2, 8, [bytes(range(9)), bytes(range(9, 18)), bytes(range(18, 27))],
                                            interlace=0))
    good = png(2, 2, 6, 8, [b"\xff\0\0\xff\0\xff\0\x80", b"\0\0\xff\xff\xff\xff\xff\0"])
    out("png", "broken_truncated.png", good[: len(good) - 20])

    out("wav", "mono8.wav", wav(1, 8, 40))
    out("wav", "stereo16.wav", wav(2, 16, 30))
    out("wav", "extensible16_list.wav", wav(1, 16, 20, extensible=True,
                                            extra=b"LIST" + struct.pack("<I", 5) + b"INFOx\0"))
    broken = wav(2, 16, 30)
    out("wav", "broken_truncated.wav", broken[:50])


if __name__ == "__main__":
    main()
