"""The scenery of the four places, outside a stage's fence (and so out of the car's reach):
City blocks with pavements, lamps and trees; Port quays with stacked containers, cranes and
bollards over the water; Desert rocks, cacti and far mesas under a low sun; a GoldenGate
bridge deck with its towers, main cables and hangers over the bay. Nothing here has a
collider; inside the fence lie only flat things (paint, covers, sand drifts). Used by
levels.py through Stage.build; `dress(theme)` picks the place's dresser.
"""
import math

from content_json import box, cylinder, material, node, plane, shape, sphere


def _mat(col, shininess=None):
    return material("Specular" if shininess else "Diffuse", col, shininess=shininess)


def _ring(bounds, gap, step, rng, jitter=0.0):
    """Points round the outside of a rectangle, `gap` beyond it, about `step` apart:
    (x, z, outward x, outward z)."""
    x0, z0, x1, z1 = bounds
    out = []
    for side in range(4):
        if side < 2:
            length, a = x1 - x0, x0
        else:
            length, a = z1 - z0, z0
        n = max(1, int(length / step))
        for i in range(n + 1):
            t = a + length * i / n + rng.uniform(-jitter, jitter)
            if side == 0:
                out.append((t, z1 + gap, 0.0, 1.0))
            elif side == 1:
                out.append((t, z0 - gap, 0.0, -1.0))
            elif side == 2:
                out.append((x0 - gap, t, -1.0, 0.0))
            else:
                out.append((x1 + gap, t, 1.0, 0.0))
    return out


def _grid(bounds, step, rng, inset=3.0):
    """Points on a jittered grid inside a rectangle."""
    x0, z0, x1, z1 = bounds
    out = []
    z = z0 + inset
    while z < z1 - inset:
        x = x0 + inset
        while x < x1 - inset:
            out.append((x + rng.uniform(-step * 0.3, step * 0.3), z + rng.uniform(-step * 0.3, step * 0.3)))
            x += step
        z += step
    return out


FLAT = 0.012  # paint and patches lie just above the ground


def city_floor(bounds, rng):
    """Manhole covers and patched asphalt on the street; a zebra crossing behind the start."""
    parts = []
    for i, (x, z) in enumerate(_grid(bounds, 20.0, rng)):
        if rng.random() < 0.5:
            parts.append(shape("Manhole%02d" % (i + 1), cylinder(0.55, 0.02, 14), _mat((0.16, 0.16, 0.17), 0.6),
                               position=(x, FLAT, z), shadows=False))
        else:
            parts.append(shape("Patch%02d" % (i + 1), box(rng.uniform(2, 5), 0.01, rng.uniform(1.5, 4)),
                               _mat((0.33, 0.33, 0.35)), position=(x, 0.006, z), rotation=(0, rng.uniform(0, 90), 0), shadows=False))
    for k in range(7):
        parts.append(shape("Zebra%d" % (k + 1), box(0.7, 0.02, 3.5), _mat((0.9, 0.9, 0.86)),
                           position=(-4.2 + k * 1.4, FLAT, -6.0), shadows=False))
    return parts


def port_floor(bounds, rng):
    """Painted bays in a lattice and a rail track across the quay."""
    x0, z0, x1, z1 = bounds
    parts = []
    yellow = _mat((0.95, 0.8, 0.15))
    step = 14.0
    x = x0 + step
    while x < x1 - 2:
        parts.append(shape("BayLineX%02d" % len(parts), box(0.2, 0.02, z1 - z0 - 2), yellow, position=(x, FLAT, (z0 + z1) / 2), shadows=False))
        x += step
    z = z0 + step
    while z < z1 - 2:
        parts.append(shape("BayLineZ%02d" % len(parts), box(x1 - x0 - 2, 0.02, 0.2), yellow, position=((x0 + x1) / 2, FLAT, z), shadows=False))
        z += step
    tz = z0 + (z1 - z0) * rng.uniform(0.3, 0.7)
    steel = _mat((0.35, 0.33, 0.32), 0.7)
    for side in (-0.75, 0.75):
        parts.append(shape("Rail%+.0f" % side, box(x1 - x0 - 1, 0.03, 0.12), steel, position=((x0 + x1) / 2, 0.02, tz + side), shadows=False))
    x = x0 + 1
    while x < x1 - 1:
        parts.append(shape("Sleeper%03d" % len(parts), box(0.3, 0.015, 2.2), _mat((0.3, 0.24, 0.18)), position=(x, 0.008, tz), shadows=False))
        x += 1.6
    return parts


def desert_floor(bounds, rng):
    """Darker drifts of sand and pebbles scattered over the flat."""
    parts = []
    for i, (x, z) in enumerate(_grid(bounds, 14.0, rng)):
        if rng.random() < 0.6:
            s = rng.uniform(2, 6)
            parts.append(shape("Drift%03d" % (i + 1), sphere(1.0, 10, 3), _mat((0.72, 0.57, 0.38)),
                               position=(x, 0.0, z), scale=(s, 0.03, s * rng.uniform(0.3, 0.7)),
                               rotation=(0, rng.uniform(0, 180), 0), shadows=False))
        else:
            parts.append(shape("Pebble%03d" % (i + 1), sphere(0.25, 6, 3), _mat((0.5, 0.38, 0.28)),
                               position=(x, 0.05, z), scale=(1, 0.5, 0.8), shadows=False))
    return parts


def bridge_floor(bounds, rng):
    """Lane lines the length of the deck and expansion joints across it."""
    x0, z0, x1, z1 = bounds
    parts = []
    white = _mat((0.92, 0.92, 0.88))
    lanes = int((x1 - x0) / 4.5)
    for k in range(1, lanes):
        x = x0 + (x1 - x0) * k / lanes
        z = z0 + 1.5
        while z < z1 - 3:
            parts.append(shape("Lane%02d_%03d" % (k, len(parts)), box(0.16, 0.02, 4.0), white, position=(x, FLAT, z + 2.0), shadows=False))
            z += 10.0
    z = z0 + 12
    while z < z1:
        parts.append(shape("Joint%03d" % len(parts), box(x1 - x0, 0.02, 0.35), _mat((0.12, 0.12, 0.13), 0.8),
                           position=((x0 + x1) / 2, FLAT, z), shadows=False))
        z += 24.0
    return parts


def city(stage, bounds, rng):
    t = stage.theme
    x0, z0, x1, z1 = bounds
    parts = city_floor(bounds, rng)
    # The pavement round the block, a kerb's height up.
    walk = 5.0
    for name, (cx, cz), (sx, sz) in (("PavementN", ((x0 + x1) / 2, z1 + walk / 2 + 0.5), (x1 - x0 + 2 * walk + 1, walk)),
                                     ("PavementS", ((x0 + x1) / 2, z0 - walk / 2 - 0.5), (x1 - x0 + 2 * walk + 1, walk)),
                                     ("PavementW", (x0 - walk / 2 - 0.5, (z0 + z1) / 2), (walk, z1 - z0)),
                                     ("PavementE", (x1 + walk / 2 + 0.5, (z0 + z1) / 2), (walk, z1 - z0))):
        parts.append(shape(name, box(sx, 0.16, sz), _mat((0.62, 0.62, 0.6)), position=(cx, 0.08, cz), shadows=False))
    for i, (x, z, ox, oz) in enumerate(_ring(bounds, 3.0, 16.0, rng)):
        if i % 2 == 0:
            parts.append(node("Lamp%02d" % (i // 2 + 1), position=(x, 0, z), children=[
                shape("Pole", cylinder(0.12, 5.0, 8), _mat((0.2, 0.21, 0.23)), position=(0, 2.5, 0)),
                shape("Head", box(0.5, 0.25, 1.2), material("Unlit", (1, 0.93, 0.7)),
                      position=(-ox * 0.5, 5.0, -oz * 0.5))]))
        else:
            parts.append(node("Tree%02d" % (i // 2 + 1), position=(x, 0, z), children=[
                shape("Trunk", cylinder(0.22, 2.2, 8), _mat((0.4, 0.28, 0.18)), position=(0, 1.1, 0)),
                shape("Crown", sphere(1.6, 10, 6), _mat((0.25, 0.5, 0.22)), position=(0, 3.2, 0))]))
    # The blocks: tall, with bands of dark windows on their upper storeys.
    palette = t.buildings
    for side in range(4):
        length = (x1 - x0) if side < 2 else (z1 - z0)
        at = -8.0
        while at < length + 8.0:
            w = rng.uniform(8, 15)
            depth = rng.uniform(8, 12)
            h = rng.uniform(9, 30)
            gap = walk + 2.5 + depth * 0.5
            if side == 0:
                x, z, sx, sz = x0 + at + w * 0.5, z1 + gap, w, depth
            elif side == 1:
                x, z, sx, sz = x0 + at + w * 0.5, z0 - gap, w, depth
            elif side == 2:
                x, z, sx, sz = x0 - gap, z0 + at + w * 0.5, depth, w
            else:
                x, z, sx, sz = x1 + gap, z0 + at + w * 0.5, depth, w
            col = palette[rng.randrange(len(palette))]
            bands = [shape("Windows%d" % (k + 1), box(sx + 0.1, 0.9, sz + 0.1), _mat((0.16, 0.2, 0.27), 0.9),
                           position=(0, h * 0.5 - 1.6 - k * 3.2, 0), shadows=False)
                     for k in range(min(3, int((h - 2) / 3.2)))]  # the top storeys, which the camera sees
            parts.append(shape("Building%03d" % (len(parts) + 1), box(sx, h, sz), _mat(col), position=(x, h * 0.5, z),
                               children=bands))
            at += w + rng.uniform(1, 3)
    return parts


CONTAINER_COLOURS = [(0.75, 0.2, 0.15), (0.15, 0.4, 0.65), (0.2, 0.55, 0.3), (0.85, 0.55, 0.1),
                     (0.55, 0.55, 0.58), (0.9, 0.9, 0.88)]


def port(stage, bounds, rng):
    x0, z0, x1, z1 = bounds
    parts = port_floor(bounds, rng)
    # Bollards along the quay's edges, where the water starts.
    edge = stage.theme.deck_margin
    for i, (x, z, ox, oz) in enumerate(_ring(bounds, edge - 1.0, 12.0, rng)):
        parts.append(shape("Bollard%02d" % (i + 1), cylinder(0.35, 0.8, 10), _mat((0.15, 0.15, 0.16)),
                           position=(x, 0.4, z)))
    # Container stacks between the fence and the water, one to three high.
    for i, (x, z, ox, oz) in enumerate(_ring(bounds, 8.0, 9.0, rng, jitter=1.0)):
        if rng.random() < 0.25:
            continue
        yaw = 0 if ox == 0 else 90
        high = rng.randrange(1, 4)
        boxes = [shape("Box%d" % (k + 1), box(2.6, 2.6, 6.0), _mat(CONTAINER_COLOURS[rng.randrange(6)], 0.2),
                       position=(0, 1.3 + k * 2.65, 0)) for k in range(high)]
        parts.append(node("Containers%02d" % (i + 1), position=(x, 0, z), rotation=(0, yaw, 0), children=boxes))
    # Two gantry cranes over the long sides, booms out over the water.
    for k, (cx, cz, ox, oz) in enumerate(((x0 + (x1 - x0) * 0.3, z1 + 16.0, 0.0, 1.0),
                                          (x1 - (x1 - x0) * 0.3, z0 - 16.0, 0.0, -1.0))):
        yellow = _mat((0.95, 0.72, 0.1), 0.3)
        legs = [shape("Leg%d" % (j + 1), box(0.8, 18, 0.8), yellow, position=(lx, 9, lz))
                for j, (lx, lz) in enumerate(((-4, -4), (4, -4), (-4, 4), (4, 4)))]
        parts.append(node("Crane%d" % (k + 1), position=(cx, 0, cz), rotation=(0, 0 if oz > 0 else 180, 0),
                          children=legs + [
                              shape("Beam", box(9.6, 1.2, 9.6), yellow, position=(0, 18.6, 0)),
                              shape("Boom", box(1.2, 1.0, 34), yellow, position=(0, 19.5, 10)),
                              shape("Cab", box(2.4, 2.0, 2.4), _mat((0.85, 0.2, 0.12), 0.3), position=(0, 17.2, 3)),
                              shape("Cable", box(0.08, 12, 0.08), _mat((0.1, 0.1, 0.1)), position=(0, 13, 20))]))
    return parts


def desert(stage, bounds, rng):
    x0, z0, x1, z1 = bounds
    parts = desert_floor(bounds, rng)
    rock = [(0.55, 0.38, 0.26), (0.62, 0.45, 0.3), (0.48, 0.33, 0.24)]
    for i, (x, z, ox, oz) in enumerate(_ring(bounds, 5.0, 7.0, rng, jitter=2.5)):
        x += ox * rng.uniform(0, 10)
        z += oz * rng.uniform(0, 10)
        if rng.random() < 0.55:
            s = rng.uniform(0.8, 2.6)
            parts.append(shape("Rock%02d" % (i + 1), sphere(1.0, 8, 5), _mat(rock[rng.randrange(3)]),
                               position=(x, s * 0.25, z), scale=(s * rng.uniform(1, 1.6), s * 0.6, s),
                               rotation=(0, rng.uniform(0, 180), 0)))
        else:
            h = rng.uniform(2.0, 4.2)
            green = _mat((0.3, 0.5, 0.25))
            arms = []
            for a, side in enumerate((-1, 1)):
                if rng.random() < 0.7:
                    y = h * rng.uniform(0.4, 0.7)
                    arms.append(shape("Arm%d" % (a + 1), cylinder(0.18, 0.9, 8), green, position=(side * 0.45, y, 0),
                                      rotation=(0, 0, 90)))
                    arms.append(shape("ArmUp%d" % (a + 1), cylinder(0.18, 1.1, 8), green,
                                      position=(side * 0.85, y + 0.5, 0)))
            parts.append(node("Cactus%02d" % (i + 1), position=(x, 0, z), rotation=(0, rng.uniform(0, 180), 0),
                              children=[shape("Stem", cylinder(0.28, h, 10), green, position=(0, h * 0.5, 0))] + arms))
    # Mesas far off, red against the sky.
    cx, cz = (x0 + x1) * 0.5, (z0 + z1) * 0.5
    reach = max(x1 - x0, z1 - z0) * 0.5 + 70
    for k in range(6):
        a = k * math.pi / 3 + rng.uniform(-0.3, 0.3)
        h = rng.uniform(12, 26)
        w = rng.uniform(25, 45)
        parts.append(shape("Mesa%d" % (k + 1), box(w, h, w * 0.7), _mat((0.7, 0.4, 0.28)),
                           position=(cx + math.cos(a) * reach, h * 0.5 - 1, cz + math.sin(a) * reach),
                           rotation=(0, math.degrees(a), 0), shadows=False))
    return parts


def golden_gate(stage, bounds, rng):
    x0, z0, x1, z1 = bounds
    t = stage.theme
    red = _mat(BRIDGE_RED, 0.3)
    cable = _mat((0.6, 0.2, 0.1), 0.3)
    parts = bridge_floor(bounds, rng)
    cx = (x0 + x1) * 0.5
    width = x1 - x0 + 2 * t.deck_margin
    water = t.base_height
    # The deck runs on beyond the stage both ways, as the bridge does.
    run = 90.0
    deck_len = z1 - z0 + 2 * run
    parts.append(shape("DeckOn", plane(width, deck_len), _mat(t.ground), position=(cx, -0.02, (z0 + z1) * 0.5), shadows=False))
    parts.append(shape("Girder", box(width, 3.0, deck_len), red, position=(cx, -1.6, (z0 + z1) * 0.5), shadows=False))
    for k, side in enumerate((-1, 1)):
        x = x0 - t.deck_margin - 0.6 if side < 0 else x1 + t.deck_margin + 0.6
        parts.append(shape("Walkway%d" % (k + 1), box(1.6, 0.3, deck_len), _mat((0.55, 0.55, 0.55)),
                           position=(x - side * 0.2, 0.15, (z0 + z1) * 0.5), shadows=False))
    # Two towers astride the deck, one at each end of the stage.
    top = 46.0
    towers = [z0 - 8.0, z1 + 8.0]
    legs_x = [x0 - t.deck_margin - 2.5, x1 + t.deck_margin + 2.5]
    for k, tz in enumerate(towers):
        pieces = [shape("Leg%d" % (j + 1), box(3.0, top - water, 4.0), red, position=(lx - cx, (top + water) * 0.5, 0))
                  for j, lx in enumerate(legs_x)]
        for j, y in enumerate((14.0, 30.0, top - 1.5)):
            pieces.append(shape("Strut%d" % (j + 1), box(legs_x[1] - legs_x[0], 2.2, 3.0), red, position=(0, y, 0)))
        parts.append(node("Tower%d" % (k + 1), position=(cx, 0, tz), children=pieces))
    # Main cables sag from tower to tower and down to the deck beyond; hangers drop to the deck.
    segments = 10
    for j, lx in enumerate(legs_x):
        pieces = []
        spans = [(towers[0] - run, 2.0, towers[0], top), (towers[0], top, towers[1], top), (towers[1], top, towers[1] + run, 2.0)]
        for s, (za, ya, zb, yb) in enumerate(spans):
            main = s == 1
            prev = None
            for i in range(segments + 1):
                u = i / segments
                z = za + (zb - za) * u
                y = (ya + (yb - ya) * u) - (4 * (top - 6.0) * u * (1 - u) if main else 0.0)
                if prev is not None:
                    pz, py = prev
                    dz, dy = z - pz, y - py
                    length = math.hypot(dz, dy)
                    pitch = -math.degrees(math.atan2(dy, dz))
                    pieces.append(shape("Cable%d_%02d" % (s + 1, i), box(0.5, 0.5, length + 0.2), cable,
                                        position=(0, (y + py) * 0.5, (z + pz) * 0.5), rotation=(pitch, 0, 0),
                                        shadows=main))
                    if main and i % 2 == 0 and y > 2.5:
                        pieces.append(shape("Hanger%02d" % i, box(0.12, y - 0.5, 0.12), cable, position=(0, y * 0.5, z), shadows=False))
                prev = (z, y)
        parts.append(node("Cables%d" % (j + 1), position=(lx, 0, 0), children=pieces))
    # The far shore's hills across the bay.
    for k in range(3):
        parts.append(shape("Hill%d" % (k + 1), sphere(60, 12, 6), _mat((0.35, 0.45, 0.3)),
                           position=(x1 + 170 + k * 40, water - 20, z0 + k * 120 - 40), scale=(1, 0.45, 1.4), shadows=False))
    return parts


BRIDGE_RED = (0.78, 0.26, 0.12)  # the towers, girder and railings of the bridge

DRESSERS = {"City": city, "Port": port, "Desert": desert, "GoldenGate": golden_gate}


def dress(theme):
    return DRESSERS[theme.name]
