"""One stage of a level, laid out around the route that wins it: coins (or crates) on the path
the car drives for the stage's input script, hazards placed relative to that path and each
checked to keep its distance from it (and deadly ones from the start), a deadly fence round
the area and buildings outside it. The script is kept with the stage for the content tests.
"""
import math

import drive_sim
import hazards as hazard_look
from content_json import box, comp, material, node, place, plane, shape

# Least distance from the car's path (its centre) to:
DEADLY_CLEARANCE = 4.5  # the surface of a deadly object
SMALL_HAZARD_CLEARANCE = 3.5  # the centre of a cone or barrel
FORKLIFT_CLEARANCE = 6.0  # any point of a forklift's run
START_CLEARANCE = 10.0  # deadly objects from the start marker
FENCE_MARGIN = 14.0

COIN_HEIGHT = 1.0
FORKLIFT_RUN = 20.0  # the forklift template's moveForward: it drives this far and back


class Theme:
    def __init__(self, ground, base, barrier, buildings, markings, deadly_block):
        self.ground = ground
        self.base = base
        self.barrier = barrier
        self.buildings = buildings
        self.markings = markings
        self.deadly_block = deadly_block


CITY = Theme(ground=(0.3, 0.31, 0.33), base=(0.36, 0.48, 0.3), barrier=(1, 1, 1),
             buildings=[(0.62, 0.6, 0.56), (0.5, 0.52, 0.58), (0.7, 0.62, 0.5), (0.42, 0.44, 0.47),
                        (0.78, 0.74, 0.66)],
             markings=(0.92, 0.9, 0.8), deadly_block=(1, 1, 1))
PORT = Theme(ground=(0.45, 0.45, 0.43), base=(0.2, 0.35, 0.5), barrier=(1, 1, 1),
             buildings=[(0.75, 0.2, 0.15), (0.15, 0.4, 0.65), (0.2, 0.55, 0.3), (0.85, 0.55, 0.1),
                        (0.55, 0.55, 0.58)],
             markings=(0.95, 0.85, 0.2), deadly_block=(1, 1, 1))
DESERT = Theme(ground=(0.82, 0.7, 0.5), base=(0.76, 0.62, 0.42), barrier=(1, 1, 1),
               buildings=[(0.66, 0.5, 0.36), (0.58, 0.44, 0.32), (0.72, 0.58, 0.42)],
               markings=(0.95, 0.92, 0.85), deadly_block=(1, 1, 1))


def yaw_of(direction):
    return math.degrees(math.atan2(direction[0], direction[1]))


def right_of(direction):
    return (direction[1], -direction[0])


def rect_distance(point, centre, size, yaw):
    """Distance from a point to a rectangle (size x by z, turned by yaw) in the ground plane."""
    th = math.radians(yaw)
    dx, dz = point[0] - centre[0], point[1] - centre[1]
    # Into the rectangle's frame: a yaw turns +z toward +x.
    lx = dx * math.cos(th) - dz * math.sin(th)
    lz = dx * math.sin(th) + dz * math.cos(th)
    ox = max(abs(lx) - size[0] * 0.5, 0.0)
    oz = max(abs(lz) - size[1] * 0.5, 0.0)
    return math.hypot(ox, oz)


def corners(centre, size, yaw):
    th = math.radians(yaw)
    c, s = math.cos(th), math.sin(th)
    hx, hz = size[0] * 0.5, size[1] * 0.5
    out = []
    for lx, lz in ((-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)):
        out.append((centre[0] + lx * c + lz * s, centre[1] - lx * s + lz * c))
    return out


def rects_overlap(a, b, margin):
    """Separating-axis test of two turned rectangles, each grown by `margin` on every side."""
    ra = corners(a[0], (a[1][0] + 2 * margin, a[1][1] + 2 * margin), a[2])
    rb = corners(b[0], (b[1][0] + 2 * margin, b[1][1] + 2 * margin), b[2])
    for poly in (ra, rb):
        for i in range(4):
            p, q = poly[i], poly[(i + 1) % 4]
            axis = (q[1] - p[1], p[0] - q[0])
            pa = [axis[0] * x + axis[1] * z for x, z in ra]
            pb = [axis[0] * x + axis[1] * z for x, z in rb]
            if max(pa) < min(pb) or max(pb) < min(pa):
                return False
    return True


class Stage:
    def __init__(self, script, theme=CITY):
        self.script = script
        self.theme = theme
        self.path = drive_sim.drive(script)
        self.points = [p for p, _, _ in self.path]
        self.coins = []  # (x, z)
        self.crates = []  # (x, z, yaw)
        self.walls = []  # (x, z, sx, sz, yaw, height, deadly)
        self.cones = []
        self.barrels = []
        self.forklifts = []  # (x, z, yaw, length)
        self.decor = []  # nodes without colliders
        self.crash_script = None
        self._route = None
        self._route_for = None

    # -- reading the path --------------------------------------------------------
    def at(self, frame):
        return self.path[frame][0]

    def heading(self, frame):
        return self.path[frame][1]

    def offset(self, frame, ahead=0.0, side=0.0):
        """A point `ahead` along the heading at `frame` and `side` to its right."""
        (x, z), f, _ = self.path[frame]
        rx, rz = right_of(f)
        return (x + f[0] * ahead + rx * side, z + f[1] * ahead + rz * side)

    # -- pickups -----------------------------------------------------------------
    def coins_along(self, start, end, spacing, first_gap=0.0):
        """Coins every `spacing` units of path between two frames."""
        travelled = spacing - first_gap
        last = self.points[start]
        for i in range(start, min(end, len(self.points))):
            p = self.points[i]
            travelled += math.hypot(p[0] - last[0], p[1] - last[1])
            last = p
            if travelled >= spacing:
                self.coins.append(p)
                travelled = 0.0
        return self

    def crates_along(self, start, end, spacing):
        travelled = 0.0
        last = self.points[start]
        for i in range(start, min(end, len(self.points))):
            p = self.points[i]
            travelled += math.hypot(p[0] - last[0], p[1] - last[1])
            last = p
            if travelled >= spacing:
                self.crates.append((p[0], p[1], yaw_of(self.heading(i))))
                travelled = 0.0
        return self

    # -- hazards -----------------------------------------------------------------
    def wall(self, centre, width, depth, yaw, height=2.0, deadly=True):
        self.walls.append((centre[0], centre[1], width, depth, yaw, height, deadly))
        return self

    def wall_across(self, frame, ahead, width, depth=1.2, height=2.2, side=0.0):
        """A deadly wall square to the heading at `frame`, `ahead` units on."""
        c = self.offset(frame, ahead, side)
        return self.wall(c, width, depth, yaw_of(self.heading(frame)), height)

    def wall_along(self, frame, side, length, ahead=0.0, depth=1.0, height=1.6):
        """A deadly wall parallel to the heading at `frame`, `side` units to its right."""
        c = self.offset(frame, ahead, side)
        return self.wall(c, depth, length, yaw_of(self.heading(frame)), height)

    def cone(self, point):
        self.cones.append(point)
        return self

    def barrel(self, point):
        self.barrels.append(point)
        return self

    def forklift(self, start, yaw):
        """A forklift driving from `start` along `yaw` and back, over the template's run."""
        self.forklifts.append((start[0], start[1], yaw, FORKLIFT_RUN))
        return self

    def crash_with(self, script):
        """An input script that ends in a deadly object (tests drive it to a wreck)."""
        self.crash_script = script
        return self

    # -- checks ------------------------------------------------------------------
    def fence(self):
        pts = self.route() + [(0.0, 0.0)]
        xs = [p[0] for p in pts]
        zs = [p[1] for p in pts]
        m = FENCE_MARGIN
        return (min(xs) - m, min(zs) - m, max(xs) + m, max(zs) + m)

    def hazards(self):
        """Every hazard as (label, footprint, least distance from the route, deadly), the
        footprint a turned rectangle (centre, size, yaw) on the ground."""
        out = []
        for i, (x, z, sx, sz, yaw, h, deadly) in enumerate(self.walls):
            out.append(("wall %d" % i, ((x, z), (sx, sz), yaw), DEADLY_CLEARANCE if deadly else 0.0, deadly))
        for i, (x, z) in enumerate(self.cones):
            out.append(("cone %d" % i, ((x, z), (0.0, 0.0), 0.0), SMALL_HAZARD_CLEARANCE, False))
        for i, (x, z) in enumerate(self.barrels):
            out.append(("barrel %d" % i, ((x, z), (0.0, 0.0), 0.0), SMALL_HAZARD_CLEARANCE, False))
        for i, (x, z, yaw, length) in enumerate(self.forklifts):
            th = math.radians(yaw)
            run = (x + math.sin(th) * length * 0.5, z + math.cos(th) * length * 0.5)
            out.append(("forklift %d" % i, (run, (2.0, length + 5.0), yaw), FORKLIFT_CLEARANCE, True))
        return out

    def check(self, where, only=None):
        """Raises ValueError naming every hazard too close to the route, the start or another
        hazard. `only`: labels of the hazards to look at (the rest were checked before)."""
        if not self.coins and not self.crates:
            raise ValueError(where + ": no pickups")
        route = self.route()
        problems = []
        records = self.hazards()
        for k, (label, (centre, size, yaw), clearance, deadly) in enumerate(records):
            if only is not None and label not in only:
                continue
            d = min(rect_distance(p, centre, size, yaw) for p in route)
            if d < clearance:
                problems.append("%s is %.2f from the route (at least %.1f)" % (label, d, clearance))
            if deadly and rect_distance((0.0, 0.0), centre, size, yaw) < START_CLEARANCE:
                problems.append("%s is too near the start" % label)
            for j, other in enumerate(records):
                if (j > k) if only is None else (j != k):
                    # Each grown by 1.15: the size of the small ones and a gap between any two.
                    if rects_overlap((centre, size, yaw), other[1], 1.15):
                        problems.append("%s and %s are too close to each other" % (label, other[0]))
        if problems:
            raise ValueError(where + ": " + "; ".join(problems))

    def route(self):
        """The path up to the last pickup; after it the car cannot be hurt."""
        if self._route is None or self._route_for != (len(self.coins), len(self.crates)):
            targets = self.coins + [(x, z) for x, z, _ in self.crates]
            last = 0
            for i, p in enumerate(self.points):
                if any(abs(p[0] - t[0]) < 0.5 and abs(p[1] - t[1]) < 0.5 for t in targets):
                    last = i
            self._route = self.points[: last + 1]
            self._route_for = (len(self.coins), len(self.crates))
        return self._route

    # -- output ------------------------------------------------------------------
    def build(self, name, tag, origin, rng):
        x0, z0, x1, z1 = self.fence()
        t = self.theme
        children = [node("CarStart", tag="carmain")]
        cx, cz = (x0 + x1) * 0.5, (z0 + z1) * 0.5
        w, d = x1 - x0, z1 - z0
        children.append(shape("Ground", plane(w + 40, d + 40), material("Diffuse", t.ground), position=(cx, 0, cz),
                              extra=[comp("BoxCollider", size=[round(w + 40, 3), 1, round(d + 40, 3)],
                                          center=[0, -0.5, 0])]))
        children.append(self._markings())
        coins = [place("pickups/Coin", name="Coin%02d" % (i + 1), position=(x, COIN_HEIGHT, z))
                 for i, (x, z) in enumerate(self.coins)]
        if coins:
            children.append(node("Coins", children=coins))
        crates = [place("pickups/Crate", name="Crate%02d" % (i + 1), position=(x, 0.5, z), rotation=(0, yaw, 0))
                  for i, (x, z, yaw) in enumerate(self.crates)]
        if crates:
            children.append(node("Crates", children=crates))
        hazards = []
        for i, (x, z, sx, sz, yaw, h, deadly) in enumerate(self.walls):
            look = hazard_look.deadly_material(t) if deadly else \
                material("Specular", t.buildings[i % len(t.buildings)], shininess=0.3)
            hazards.append(shape("Block%02d" % (i + 1), box(sx, h, sz), look,
                                 tag="deadly" if deadly else None, position=(x, h * 0.5, z), rotation=(0, yaw, 0),
                                 extra=[comp("BoxCollider", size=[round(sx, 3), round(h, 3), round(sz, 3)])]))
        for i, (x, z) in enumerate(self.cones):
            hazards.append(place("pickups/Cone", name="Cone%02d" % (i + 1), position=(x, 0.4, z)))
        for i, (x, z) in enumerate(self.barrels):
            hazards.append(place("pickups/Barrel", name="Barrel%02d" % (i + 1), position=(x, 0.6, z)))
        for i, (x, z, yaw, length) in enumerate(self.forklifts):
            hazards.append(node("ForkliftLane%02d" % (i + 1), position=(x, 0, z), rotation=(0, yaw, 0), children=[
                shape("Lane", box(2.6, 0.02, length + 4), material("Diffuse", t.markings),
                      position=(0, 0.011, length * 0.5)),
                place("pickups/Forklift", name="Forklift")]))
        if hazards:
            children.append(node("Hazards", children=hazards))
        children.append(self._fence_walls((x0, z0, x1, z1)))
        children.append(self._buildings((x0, z0, x1, z1), rng))
        return node(name, tag=tag, position=(origin[0], 0, origin[1]), children=children)

    def _markings(self):
        """Dashes along the straight runs of the route, flat on the ground."""
        marks = []
        last = None
        travelled = 0.0
        for i, (p, f, angle) in enumerate(self.path[: len(self.route())]):
            if last is not None:
                travelled += math.hypot(p[0] - last[0], p[1] - last[1])
            last = p
            if abs(angle) < 0.01 and travelled >= 6.0:
                travelled = 0.0
                rx, rz = right_of(f)
                for k, s in ((0, -3.2), (1, 3.2)):
                    marks.append(shape("Dash%03d" % (len(marks) + 1), box(0.18, 0.02, 2.2),
                                       material("Diffuse", self.theme.markings),
                                       position=(p[0] + rx * s, 0.011, p[1] + rz * s), rotation=(0, yaw_of(f), 0)))
        return node("Markings", children=marks)

    def _fence_walls(self, bounds):
        x0, z0, x1, z1 = bounds
        look = hazard_look.barrier_material(self.theme)
        h, t = 1.1, 0.8
        walls = [("North", ((x0 + x1) * 0.5, z1), (x1 - x0 + t, t)),
                 ("South", ((x0 + x1) * 0.5, z0), (x1 - x0 + t, t)),
                 ("West", (x0, (z0 + z1) * 0.5), (t, z1 - z0 + t)),
                 ("East", (x1, (z0 + z1) * 0.5), (t, z1 - z0 + t))]
        parts = []
        for name, (x, z), (sx, sz) in walls:
            parts.append(shape(name, box(sx, h, sz), look, tag="deadly",
                               position=(x, h * 0.5, z), extra=[comp("BoxCollider", size=[round(sx, 3), h, round(sz, 3)])]))
        return node("Fence", children=parts)

    def _buildings(self, bounds, rng):
        """A row of blocks outside the fence: scenery, out of the car's reach."""
        x0, z0, x1, z1 = bounds
        parts = []
        palette = self.theme.buildings
        for side in range(4):
            length = (x1 - x0) if side < 2 else (z1 - z0)
            at = -6.0
            while at < length + 6.0:
                w = rng.uniform(7, 14)
                depth = rng.uniform(7, 12)
                h = rng.uniform(6, 26) if self.theme is not DESERT else rng.uniform(2, 7)
                gap = 4 + depth * 0.5
                if side == 0:
                    x, z, sx, sz = x0 + at + w * 0.5, z1 + gap, w, depth
                elif side == 1:
                    x, z, sx, sz = x0 + at + w * 0.5, z0 - gap, w, depth
                elif side == 2:
                    x, z, sx, sz = x0 - gap, z0 + at + w * 0.5, depth, w
                else:
                    x, z, sx, sz = x1 + gap, z0 + at + w * 0.5, depth, w
                col = palette[rng.randrange(len(palette))]
                parts.append(shape("Building%03d" % (len(parts) + 1), box(sx, h, sz),
                                   material("Diffuse", col), position=(x, h * 0.5, z)))
                at += w + rng.uniform(1, 4)
        return node("Buildings", children=parts)

    def routes_entry(self):
        entry = {"win": [[n, k] for n, k in self.script], "pickups": len(self.coins) + len(self.crates)}
        if self.crash_script:
            entry["crash"] = [[n, k] for n, k in self.crash_script]
        return entry

