"""One stage of a level, laid out around the route that wins it: coins (or crates) on the path
the game's car drives for the stage's input script (asked of the game through route_tool),
hazards placed relative to that path and each checked to keep its distance from the routes
(the on-screen buttons' and the A/D keys'), a deadly fence round the area and the place's
scenery outside it. Both scripts are kept with the stage for the content tests.
"""
import math

import hazards as hazard_look
import route_tool
from content_json import box, comp, material, node, place, plane, shape

# Least distance from the car's path (its centre) to:
DEADLY_CLEARANCE = 4.5  # the surface of a deadly object (scaled down by a level's `closeness`)
SMALL_HAZARD_CLEARANCE = 3.5  # the centre of a cone or barrel
FORKLIFT_CLEARANCE = 6.0  # any point of a forklift's run
START_CLEARANCE = 10.0  # deadly objects from the start marker
FENCE_MARGIN = 14.0
# How far a coin may lie from the keyboard route and still be taken (the coin's
# trigger reaches 0.8, the car's body half a width more).
KEY_ROUTE_TOLERANCE = 0.6

COIN_HEIGHT = 1.0
COIN_CROSSING_GAP = 3.0  # least distance between coins of two passes of one route
START_COIN_GAP = 6.0  # least distance from the start marker to any coin
FORKLIFT_RUN = 20.0  # the forklift template's moveForward: it drives this far and back


class Theme:
    """What a place looks like. deadly_block and barrier are the materials' colours of every
    deadly wall and fence (deadly_wall below builds them all)."""

    def __init__(self, name, ground, base, barrier, buildings, markings, deadly_block, sky, light,
                 ambient, light_rotation, light_intensity=1.0, base_height=-0.05, deck_margin=40.0):
        self.name = name
        self.ground = ground
        self.base = base
        self.barrier = barrier
        self.buildings = buildings
        self.markings = markings
        self.deadly_block = deadly_block
        self.sky = sky
        self.light = light
        self.ambient = ambient
        self.light_rotation = light_rotation
        self.light_intensity = light_intensity
        self.base_height = base_height
        self.deck_margin = deck_margin  # ground beyond the fence on each side


CITY = Theme("City", ground=(0.27, 0.28, 0.3), base=(0.36, 0.48, 0.3), barrier=(1, 1, 1),
             buildings=[(0.62, 0.6, 0.56), (0.5, 0.52, 0.58), (0.7, 0.62, 0.5), (0.42, 0.44, 0.47),
                        (0.78, 0.74, 0.66)],
             markings=(0.92, 0.9, 0.8), deadly_block=(1, 1, 1), sky=(0.55, 0.7, 0.85, 1),
             light=(1, 0.96, 0.88, 1), ambient=(0.55, 0.57, 0.62, 1), light_rotation=(50, -30, 0))
PORT = Theme("Port", ground=(0.52, 0.52, 0.5), base=(0.12, 0.3, 0.45), barrier=(1, 1, 1),
             buildings=[(0.75, 0.2, 0.15), (0.15, 0.4, 0.65), (0.2, 0.55, 0.3), (0.85, 0.55, 0.1),
                        (0.55, 0.55, 0.58), (0.9, 0.9, 0.88)],
             markings=(0.95, 0.85, 0.2), deadly_block=(1, 1, 1), sky=(0.68, 0.74, 0.8, 1),
             light=(0.92, 0.94, 1.0, 1), ambient=(0.6, 0.63, 0.68, 1), light_rotation=(60, 40, 0),
             light_intensity=0.9, base_height=-1.2, deck_margin=24.0)
DESERT = Theme("Desert", ground=(0.8, 0.66, 0.46), base=(0.86, 0.72, 0.5), barrier=(1, 1, 1),
               buildings=[(0.66, 0.5, 0.36), (0.58, 0.44, 0.32), (0.72, 0.58, 0.42)],
               markings=(0.95, 0.92, 0.85), deadly_block=(1, 1, 1), sky=(0.95, 0.78, 0.55, 1),
               light=(1.0, 0.8, 0.55, 1), ambient=(0.62, 0.5, 0.42, 1), light_rotation=(18, 70, 0),
               light_intensity=1.15)
GOLDEN_GATE = Theme("GoldenGate", ground=(0.3, 0.26, 0.25), base=(0.1, 0.26, 0.4), barrier=(1, 1, 1),
                    buildings=[(0.78, 0.26, 0.12)], markings=(0.95, 0.95, 0.9), deadly_block=(1, 1, 1),
                    sky=(0.78, 0.82, 0.86, 1), light=(1, 0.93, 0.85, 1), ambient=(0.6, 0.62, 0.66, 1),
                    light_rotation=(35, -60, 0), base_height=-14.0, deck_margin=3.0)
THEMES = {t.name: t for t in (CITY, PORT, DESERT, GOLDEN_GATE)}


def deadly_wall(name, size, position, yaw, theme, kind="block"):
    """Every deadly wall and fence of every level: a box tagged "deadly" with its collider,
    in the place's deadly_block (walls in the way) or barrier (the fence round a stage)."""
    sx, h, sz = size
    look = hazard_look.deadly_material(theme) if kind == "block" else hazard_look.barrier_material(theme)
    return shape(name, box(sx, h, sz), look, tag="deadly",
                 position=(position[0], h * 0.5, position[1]), rotation=(0, yaw, 0) if yaw else None,
                 extra=[comp("BoxCollider", size=[round(sx, 3), round(h, 3), round(sz, 3)])])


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
    def __init__(self, script, theme=CITY, closeness=1.0, deadly_fence=True, fence_room=0.0):
        self.script = script
        self.fence_margin = FENCE_MARGIN + fence_room
        self.theme = theme
        # A plain fence only marks the area: the car passes it unhurt and may come back.
        self.deadly_fence = deadly_fence
        self.deadly_clearance = DEADLY_CLEARANCE * closeness
        self.path = route_tool.drive(script)
        self.points = [p for p, _, _ in self.path]
        self.key_script = None
        self.key_points = []
        self.coins = []  # (x, z)
        self.crates = []  # (x, z, yaw)
        self.coin_frames = []  # the frame of the buttons' route at which each is laid
        self.crate_frames = []
        self.walls = []  # (x, z, sx, sz, yaw, height, deadly)
        self.cones = []
        self.barrels = []
        self.forklifts = []  # (x, z, yaw, length)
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

    def length(self):
        route = self.route()
        return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(route, route[1:]))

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
                # Where the route comes back past itself, a coin beside one laid on an
                # earlier pass would be taken in the same instant: one chime for two.
                if any(math.hypot(p[0] - c[0], p[1] - c[1]) < COIN_CROSSING_GAP for c in self.coins[:-1]):
                    continue
                # Nor where a later pass crosses the start: the car would sit on it.
                if math.hypot(p[0] - self.points[0][0], p[1] - self.points[0][1]) < START_COIN_GAP:
                    continue
                self.coins.append(p)
                self.coin_frames.append(i)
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
                self.crate_frames.append(i)
                travelled = 0.0
        return self

    def targets(self):
        return self.coins + [(x, z) for x, z, _ in self.crates]

    def target_frames(self):
        return self.coin_frames + self.crate_frames

    # -- the keyboard's route ----------------------------------------------------
    def fit_key_route(self, where):
        """The A/D keys slow the car while held, so the same timings put the keyboard's car
        ahead of the buttons' on its first straight (it is at full speed at once) and a
        little behind after each drift. Finds, straight by straight, how many frames
        shorter or longer each straight must be held for the keys to take every pickup."""
        script = list(self.script)
        err = self._key_miss(script)
        for index in range(len(script) - 1):
            if script[index][1] != "-" or script[index + 1][1] == "-":
                continue
            # The first straight needs the most: the buttons' car starts from a crawl.
            shifts = range(-10, -1) if index <= 1 else range(-1, 5)
            trials = []
            for shift in shifts:
                if script[index][0] + shift < 1:
                    continue
                trial = list(script)
                trial[index] = (script[index][0] + shift, "-")
                trials.append((round(self._key_miss(trial), 3), abs(shift), trial))
            err, _, script = min(trials, key=lambda t: (t[0], t[1]))
        if err > KEY_ROUTE_TOLERANCE:
            raise ValueError("%s: the keyboard route misses a pickup by %.2f" % (where, err))
        self.key_script = script
        self.key_points = [p for p, _, _ in route_tool.drive(script, keys=True)]
        self._route = None
        return self

    def _key_miss(self, script):
        """How far the keyboard's car passes from the pickup it misses most, looking near
        the frame at which the buttons' car takes each one."""
        targets = [(x, z, f) for (x, z), f in zip(self.targets(), self.target_frames())]
        return route_tool.miss(script, targets, 40, keys=True)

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
        m = self.fence_margin
        return (min(xs) - m, min(zs) - m, max(xs) + m, max(zs) + m)

    def hazards(self):
        """Every hazard as (label, footprint, least distance from the route, deadly), the
        footprint a turned rectangle (centre, size, yaw) on the ground."""
        out = []
        for i, (x, z, sx, sz, yaw, h, deadly) in enumerate(self.walls):
            out.append(("wall %d" % i, ((x, z), (sx, sz), yaw), self.deadly_clearance if deadly else 0.0, deadly))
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
        """Raises ValueError naming every hazard too close to the routes, the start or another
        hazard. `only`: labels of the hazards to look at (the rest were checked before)."""
        if not self.coins and not self.crates:
            raise ValueError(where + ": no pickups")
        route = self.route()
        problems = []
        records = self.hazards()
        for k, (label, (centre, size, yaw), clearance, deadly) in enumerate(records):
            if only is not None and label not in only:
                continue
            # Coarse first: most hazards are far from most of the route.
            reach = clearance + math.hypot(size[0], size[1]) * 0.5 + 1.0
            near = [p for p in route if abs(p[0] - centre[0]) < reach and abs(p[1] - centre[1]) < reach]
            d = min((rect_distance(p, centre, size, yaw) for p in near), default=reach)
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
        """Both routes up to their last pickup; after it the car cannot be hurt."""
        if self._route is None or self._route_for != (len(self.coins), len(self.crates)):
            targets = self.targets()
            self._route = _up_to_last(self.points, targets) + _up_to_last(self.key_points, targets)
            self._route_for = (len(self.coins), len(self.crates))
        return self._route

    # -- output ------------------------------------------------------------------
    def build(self, name, tag, origin, rng, dress):
        """The stage object: ground, pickups, hazards, fence and the place's scenery
        (`dress(stage, bounds, rng)` returns its nodes)."""
        x0, z0, x1, z1 = self.fence()
        t = self.theme
        children = [node("CarStart", tag="carmain")]
        cx, cz = (x0 + x1) * 0.5, (z0 + z1) * 0.5
        w, d = x1 - x0 + 2 * t.deck_margin, z1 - z0 + 2 * t.deck_margin
        children.append(shape("Ground", plane(w, d), material("Diffuse", t.ground), position=(cx, 0, cz), shadows=False,
                              extra=[comp("BoxCollider", size=[round(w, 3), 1, round(d, 3)], center=[0, -0.5, 0])]))
        children.append(self._markings())
        coins = [place("pickups/Coin", name="Coin%02d" % (i + 1), position=(x, COIN_HEIGHT, z))
                 for i, (x, z) in enumerate(self.coins)]
        if coins:
            children.append(node("Coins", children=coins))
        # Each crate keeps its template's name, "BreakingCrate", by which the HUD knows a crate stage.
        crates = [place("pickups/Crate", position=(x, 0.5, z), rotation=(0, yaw, 0)) for x, z, yaw in self.crates]
        if crates:
            children.append(node("Crates", children=crates))
        hazards = []
        for i, (x, z, sx, sz, yaw, h, deadly) in enumerate(self.walls):
            hazards.append(deadly_wall("Block%02d" % (i + 1), (sx, h, sz), (x, z), yaw, t))
        for i, (x, z) in enumerate(self.cones):
            hazards.append(place("pickups/Cone", name="Cone%02d" % (i + 1), position=(x, 0.4, z)))
        for i, (x, z) in enumerate(self.barrels):
            hazards.append(place("pickups/Barrel", name="Barrel%02d" % (i + 1), position=(x, 0.6, z)))
        for i, (x, z, yaw, length) in enumerate(self.forklifts):
            hazards.append(node("ForkliftLane%02d" % (i + 1), position=(x, 0, z), rotation=(0, yaw, 0), children=[
                shape("Lane", box(2.6, 0.02, length + 4), material("Diffuse", t.markings),
                      position=(0, 0.011, length * 0.5), shadows=False),
                place("pickups/Forklift", name="Forklift")]))
        if hazards:
            children.append(node("Hazards", children=hazards))
        children.append(self._fence_walls((x0, z0, x1, z1)))
        if not self.deadly_fence:
            # Past a plain kerb, straight on from the start, a deadly wall ends the run-off,
            # so that driving straight on still loses the stage.
            children.append(deadly_wall("RunOffWall", (12.0, 2.2, 1.2), (0.0, z1 + 6.0), 0.0, t))
        children.append(node("Scenery", children=dress(self, (x0, z0, x1, z1), rng)))
        return node(name, tag=tag, position=(origin[0], 0, origin[1]), children=children)

    def _markings(self):
        """Dashes either side of the straight runs of the route, flat on the ground."""
        marks = []
        last = None
        travelled = 0.0
        for i, (p, f, angle) in enumerate(self.path[: len(_up_to_last(self.points, self.targets()))]):
            if last is not None:
                travelled += math.hypot(p[0] - last[0], p[1] - last[1])
            last = p
            if abs(angle) < 0.01 and travelled >= 6.0:
                travelled = 0.0
                rx, rz = right_of(f)
                for k, s in ((0, -3.2), (1, 3.2)):
                    marks.append(shape("Dash%03d" % (len(marks) + 1), box(0.18, 0.02, 2.2),
                                       material("Diffuse", self.theme.markings),
                                       position=(p[0] + rx * s, 0.011, p[1] + rz * s), rotation=(0, yaw_of(f), 0),
                                       shadows=False))
        return node("Markings", children=marks)

    def _fence_walls(self, bounds):
        x0, z0, x1, z1 = bounds
        h, t = (1.1, 0.8) if self.deadly_fence else (0.3, 0.6)
        walls = [("North", ((x0 + x1) * 0.5, z1), (x1 - x0 + t, t)),
                 ("South", ((x0 + x1) * 0.5, z0), (x1 - x0 + t, t)),
                 ("West", (x0, (z0 + z1) * 0.5), (t, z1 - z0 + t)),
                 ("East", (x1, (z0 + z1) * 0.5), (t, z1 - z0 + t))]
        if not self.deadly_fence:
            # A low kerb without stripes or a collider: it wrecks nothing and stops nothing.
            look = hazard_look.kerb_material(self.theme)
            return node("Fence", children=[shape(name, box(sx, h, sz), look, position=(c[0], h * 0.5, c[1]))
                                           for name, c, (sx, sz) in walls])
        return node("Fence", children=[deadly_wall(name, (sx, h, sz), centre, 0.0, self.theme, kind="fence")
                                       for name, centre, (sx, sz) in walls])

    def routes_entry(self):
        entry = {"win": [[n, k] for n, k in self.script], "keys": [[n, k] for n, k in self.key_script],
                 "pickups": len(self.coins) + len(self.crates)}
        if self.crash_script:
            entry["crash"] = [[n, k] for n, k in self.crash_script]
        return entry


def _up_to_last(points, targets):
    last = 0
    for i, p in enumerate(points):
        if any(abs(p[0] - t[0]) < 0.5 and abs(p[1] - t[1]) < 0.5 for t in targets):
            last = i
    return points[: last + 1]
