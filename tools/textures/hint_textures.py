#!/usr/bin/env python3
"""Draws the pictures of the tutorial hints and the stage fly-by into content/textures/:
a hand whose finger presses the screen, the ripple of a touch, curved arrows for a left
and a right drift, and the speed streaks of the fly-by (horizontally periodic, half the
image wide, so the sliding image wraps without a seam).

Run from the repository root: python3 tools/textures/hint_textures.py
Deterministic; standard library only (it reuses make_textures' PNG writer).
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from make_textures import coverage, picture, write_pictures  # noqa: E402


def capsule(px, py, ax, ay, bx, by, r):
    """Signed distance from a point to a capsule from a to b with radius r."""
    abx, aby = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * abx + (py - ay) * aby) / (abx * abx + aby * aby)))
    return math.hypot(px - ax - t * abx, py - ay - t * aby) - r


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def hand(size=128):
    """A white hand with a dark outline, its index finger pointing down at the screen."""
    s = size / 128.0

    def shape(x, y):
        d = capsule(x, y, 64 * s, 20 * s, 64 * s, 70 * s, 11 * s)  # index finger, tip at the top
        d = min(d, rounded_box(x, y, 70 * s, 92 * s, 26 * s, 24 * s, 12 * s))  # palm
        for fx in (80, 92):  # folded fingers
            d = min(d, capsule(x, y, fx * s, 72 * s, fx * s, 84 * s, 9 * s))
        d = min(d, capsule(x, y, 44 * s, 80 * s, 36 * s, 64 * s, 8 * s))  # thumb
        d = min(d, rounded_box(x, y, 74 * s, 120 * s, 20 * s, 10 * s, 4 * s))  # cuff
        return d


    def pixel(x, y):
        d = shape(x + 0.5, y + 0.5)
        fill = coverage(d + 3.5 * s)
        edge = coverage(d)
        # Outline dark, inside white, shaded a little toward the cuff.
        shade = 1.0 - 0.12 * (y / size)
        v = int(255 * shade * fill + 40 * (1 - fill))
        return (v, v, min(255, v + 6), int(255 * edge))

    return picture(size, size, pixel)


def ripple(size=128):
    """Two rings and a dot: where the finger touches."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        a = coverage(d - size * 0.12)
        a = max(a, 0.8 * coverage(abs(d - size * 0.27) - size * 0.03))
        a = max(a, 0.45 * coverage(abs(d - size * 0.42) - size * 0.025))
        return (255, 255, 255, int(255 * a))

    return picture(size, size, pixel)


def segment(px, py, ax, ay, bx, by):
    return capsule(px, py, ax, ay, bx, by, 0)


def triangle(px, py, a, b, c):
    """Signed distance to a triangle: negative inside."""
    d = min(segment(px, py, *a, *b), segment(px, py, *b, *c), segment(px, py, *c, *a))

    def side(p, q):
        return (px - p[0]) * (q[1] - p[1]) - (py - p[1]) * (q[0] - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    inside = (s1 <= 0 and s2 <= 0 and s3 <= 0) or (s1 >= 0 and s2 >= 0 and s3 >= 0)
    return -d if inside else d


def curved_arrow(size=128, left=True):
    """A thick quarter circle from the bottom middle bending up to one side, with an
    arrow head there: the way the car drifts while that side is held."""
    k = size / 128.0
    radius, width = 50 * k, 9 * k
    cx, cy = 14 * k, 116 * k  # centre of the arc, for the left arrow (image rows grow down)
    head = ((-2 * k, 66 * k), (22 * k, 40 * k), (22 * k, 92 * k))  # apex to the left

    def pixel(x, y):
        px = x + 0.5 if left else size - (x + 0.5)  # the right arrow is the mirror image
        py = y + 0.5
        dx, dy = px - cx, cy - py
        ang = math.atan2(dy, dx)
        if 0 <= ang <= math.pi / 2:
            d = abs(math.hypot(dx, dy) - radius) - width
        else:
            d = min(math.hypot(px - (cx + radius), py - cy), math.hypot(px - cx, py - (cy - radius))) - width
        d = min(d, triangle(px, py, *head))
        return (255, 255, 255, int(255 * coverage(d)))

    return picture(size, size, pixel)


def streaks(width=1024, height=256, period=512):
    """Soft speed lines, brighter at their heads, repeating every `period` pixels."""
    rng = random.Random(7)
    lines = []
    for _ in range(90):
        lines.append((rng.uniform(0, period), rng.uniform(0, height), rng.uniform(80, 300),
                      rng.uniform(1.5, 5.5), rng.uniform(0.5, 1.0)))
    alpha = [[0.0] * width for _ in range(height)]
    for x0, y0, length, thick, strength in lines:
        for rep in (-period, 0, period, 2 * period):
            xs = x0 + rep
            for x in range(max(0, int(xs)), min(width, int(xs + length) + 1)):
                t = (x - xs) / length
                if not 0 <= t <= 1:
                    continue
                # Fades in from the tail, strongest near the head.
                body = strength * (t ** 1.5) * (1 - max(0, t - 0.92) / 0.08)
                for y in range(max(0, int(y0 - thick - 2)), min(height, int(y0 + thick + 2) + 1)):
                    a = body * coverage(abs(y + 0.5 - y0) - thick * 0.5)
                    if a > alpha[y][x]:
                        alpha[y][x] = a

    def pixel(x, y):
        a = alpha[y][x]
        return (235, 245, 255, int(255 * min(1.0, a)))

    return picture(width, height, pixel)


def main():
    write_pictures((("hint_hand", hand()), ("hint_ripple", ripple()), ("hint_arrow_left", curved_arrow(left=True)),
                    ("hint_arrow_right", curved_arrow(left=False)), ("flyby_streaks", streaks())))


if __name__ == "__main__":
    main()
