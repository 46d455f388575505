"""The named levels (LevelCity_001..006) and the endless templates (endless/Endless_01..03),
built from courses: a tap to start, then straight runs and held drifts in turn. Named levels
hold "stage1".."stageN" side by side; an endless template holds two or three variants per
stage tag on one spot, since only one of them is active at a time.
"""
import random

import stage as st
from content_json import material, node, plane, shape

TAP = [(3, "L")]
STAGE_SPACING = 260.0


class Course:
    """Segments: ("S", frames) a straight run, ("L" | "R", frames) a held drift."""

    def __init__(self, segments, theme=st.CITY, seed=1, walls=2, side_walls=True, cones=3, barrels=1,
                 forklift=False, crates=False):
        self.segments = segments
        self.theme = theme
        self.seed = seed
        self.walls = walls
        self.side_walls = side_walls
        self.cones = cones
        self.barrels = barrels
        self.forklift = forklift
        self.crates = crates

    def script(self):
        out = list(TAP)
        for key, frames in self.segments:
            out.append((frames, "-" if key == "S" else key))
        return out

    def make(self, where):
        s = st.Stage(self.script(), self.theme)
        rng = random.Random(self.seed)
        frame = sum(n for n, _ in TAP)
        spans = []  # (key, first frame, end frame) of each segment
        for key, frames in self.segments:
            spans.append((key, frame, frame + frames))
            frame += frames
        # Pickups: from a few units past the start to the end of the course, closer
        # together on the drifts, where the car is slow.
        start = sum(n for n, _ in TAP)
        for key, a, b in spans:
            straight = key == "S"
            spacing = (5.0 if straight else 3.0) if self.crates else (3.5 if straight else 2.0)
            first_gap = 2.0  # into the segment, so that two segments' coins do not bunch
            if a == start:
                a, first_gap = first_frame_past(s, 7.0), 0.0
            if self.crates:
                s.crates_along(a, b, spacing)
            else:
                s.coins_along(a, b, spacing, first_gap)
        self._hazards(s, spans, rng)
        s.crash_with(TAP + [(900, "-")])
        s.check(where)
        return s

    def _try(self, s, add, undo):
        """Adds a hazard and keeps it only if it leaves the course clear."""
        before = {h[0] for h in s.hazards()}
        add()
        try:
            s.check("", only={h[0] for h in s.hazards()} - before)
        except ValueError:
            undo()
            return False
        return True

    def _hazards(self, s, spans, rng):
        walls_placed = 0
        # Across the line the player has to leave: the run before each turn, carried on.
        for key, a, b in spans:
            if key == "S" or walls_placed >= self.walls:
                continue
            for ahead in (13.0, 17.0, 22.0, 28.0):
                width = rng.uniform(9, 14)
                if self._try(s, lambda: s.wall_across(a, ahead, width), lambda: s.walls.pop()):
                    walls_placed += 1
                    break
        # Blocks beside the straight runs, like a street.
        if self.side_walls:
            for key, a, b in spans:
                if key != "S":
                    continue
                for f in range(a + 12, b, 44):
                    for side in (-1, 1):
                        length = rng.uniform(6.0, 9.0)
                        for lateral in (7.0, 8.5, 10.0):
                            if self._try(s, lambda: s.wall_along(f, side * lateral, length, depth=3.0,
                                                                 height=rng.uniform(2.5, 4.0)),
                                         lambda: s.walls.pop()):
                                break
        # Cones on the outside of the drifts, barrels beside the runs.
        cones = 0
        drift_spans = [sp for sp in spans if sp[0] != "S"]
        straight_spans = [sp for sp in spans if sp[0] == "S"]
        tries = 0
        while cones < self.cones and drift_spans and tries < 60:
            tries += 1
            key, a, b = drift_spans[rng.randrange(len(drift_spans))]
            f = rng.randrange(a + (b - a) // 3, b)
            outward = 1 if key == "L" else -1  # to the right of the heading is outside a left drift
            p = s.offset(f, 0, outward * rng.uniform(4.0, 6.0))
            if self._try(s, lambda: s.cone(p), lambda: s.cones.pop()):
                cones += 1
        barrels = 0
        tries = 0
        while barrels < self.barrels and straight_spans and tries < 60:
            tries += 1
            key, a, b = straight_spans[rng.randrange(len(straight_spans))]
            f = rng.randrange(a, b)
            p = s.offset(f, 0, rng.choice((-1, 1)) * rng.uniform(4.0, 5.5))
            if self._try(s, lambda: s.barrel(p), lambda: s.barrels.pop()):
                barrels += 1
        if self.forklift:
            placed = False
            for key, a, b in sorted(straight_spans, key=lambda sp: sp[1] - sp[2]):  # longest first
                for lateral in (9.0, 11.0, -9.0, -11.0, 14.0, -14.0):
                    start = s.offset(a, 0, lateral)
                    yaw = st.yaw_of(s.heading(a))
                    if self._try(s, lambda: s.forklift(start, yaw), lambda: s.forklifts.pop()):
                        placed = True
                        break
                if placed:
                    break
            if not placed:
                raise ValueError("no room for the forklift")


def first_frame_past(s, distance):
    for i, (x, z) in enumerate(s.points):
        if (x * x + z * z) ** 0.5 >= distance:
            return i
    return 0


# The named levels, easiest first: one to four stages each.
NAMED = {
    "LevelCity_001": [
        Course([("S", 100), ("L", 250), ("S", 90)], seed=11, cones=2, barrels=0),
    ],
    "LevelCity_002": [
        Course([("S", 90), ("R", 260), ("S", 80)], seed=21, cones=2, barrels=2),
        Course([("S", 80), ("L", 220), ("S", 70), ("R", 220), ("S", 50)], seed=22, crates=True, cones=2,
               barrels=0),
    ],
    "LevelCity_003": [
        Course([("S", 80), ("L", 200), ("S", 60), ("R", 320), ("S", 60)], seed=31, cones=3, barrels=1),
        Course([("S", 110), ("R", 340), ("S", 70), ("L", 180), ("S", 50)], seed=32, cones=3, barrels=2,
               forklift=True),
    ],
    "LevelCity_004": [
        Course([("S", 70), ("R", 180), ("S", 50), ("L", 240), ("S", 80)], seed=41, cones=3, barrels=2),
        Course([("S", 80), ("L", 460), ("S", 90)], seed=42, cones=4, barrels=1),
        Course([("S", 90), ("R", 240), ("S", 60), ("R", 240), ("S", 70)], seed=43, cones=3, barrels=2,
               forklift=True),
    ],
    "LevelCity_005": [
        Course([("S", 60), ("L", 220), ("S", 45), ("R", 220), ("S", 45), ("L", 220), ("S", 60)], seed=51,
               cones=4, barrels=2),
        Course([("S", 120), ("R", 280), ("S", 90), ("R", 280), ("S", 60)], seed=52, cones=3, barrels=3),
        Course([("S", 70), ("L", 320), ("S", 50), ("R", 170), ("S", 60)], seed=53, cones=4, barrels=2),
    ],
    "LevelCity_006": [
        Course([("S", 80), ("R", 260), ("S", 70), ("L", 260), ("S", 70)], seed=61, cones=3, barrels=2),
        Course([("S", 70), ("L", 200), ("S", 70), ("L", 200), ("S", 70)], seed=62, crates=True, cones=3,
               barrels=1),
        Course([("S", 100), ("R", 400), ("S", 80)], seed=63, cones=5, barrels=2, forklift=True),
        Course([("S", 50), ("L", 180), ("S", 45), ("R", 280), ("S", 45), ("L", 180), ("S", 60)], seed=64,
               cones=5, barrels=3),
    ],
}


def endless_courses(index):
    """Variants for each stage tag of endless template `index`, from a seeded choice of
    course shapes: a little longer and busier with each stage."""
    theme = [st.CITY, st.PORT, st.DESERT][index]
    rng = random.Random(1000 + index)
    out = {}
    for stage_no in range(1, 5):
        variants = []
        count = 3 if (index == 2 and stage_no == 2) else 2
        for v in range(count):
            turns = 1 + (stage_no + v) // 2
            segments = [("S", rng.randrange(40, 75))]
            side = rng.choice("LR")
            for t in range(turns):
                segments.append((side, rng.randrange(150, 300)))
                segments.append(("S", rng.randrange(25, 55)))
                if rng.random() < 0.7:  # mostly alternating, now and then the same side again
                    side = "L" if side == "R" else "R"
            variants.append(Course(segments, theme=theme, seed=rng.randrange(1 << 30),
                                   cones=1 + stage_no, barrels=stage_no // 2 + 1,
                                   forklift=(stage_no == 3 and v == 0),
                                   crates=(stage_no == 2 and v == 1)))
        out["stage%d" % stage_no] = variants
    return out


def ground_base(theme, extent):
    return shape("Base", plane(extent, extent), material("Diffuse", theme.base), position=(0, -0.05, 0))


def named_level(name, courses):
    stages = []
    routes = []
    for i, course in enumerate(courses):
        where = "%s stage%d" % (name, i + 1)
        s = course.make(where)
        origin = (i * STAGE_SPACING, 0.0)
        stages.append(s.build("stage%d" % (i + 1), "stage%d" % (i + 1), origin, random.Random(course.seed)))
        routes.append(dict(s.routes_entry(), stage="stage%d" % (i + 1)))
    theme = courses[0].theme
    extent = STAGE_SPACING * len(courses) + 400
    root = node(name, tag="level", children=[
        node("Environment", position=(STAGE_SPACING * (len(courses) - 1) * 0.5, 0, 0),
             children=[ground_base(theme, extent)])] + stages)
    return root, routes


def endless_level(index):
    name = "Endless_%02d" % (index + 1)
    variants = endless_courses(index)
    stages = []
    routes = []
    for k, (tag, courses) in enumerate(sorted(variants.items())):
        for v, course in enumerate(courses):
            where = "%s %s variant %d" % (name, tag, v)
            s = course.make(where)
            origin = (k * STAGE_SPACING, 0.0)
            vname = "Stage%d%s" % (k + 1, "ABC"[v])
            stages.append(s.build(vname, tag, origin, random.Random(course.seed)))
            routes.append(dict(s.routes_entry(), stage=tag, variant=v))
    theme = [st.CITY, st.PORT, st.DESERT][index]
    extent = STAGE_SPACING * 4 + 400
    root = node(name, tag="level", children=[
        node("Environment", position=(STAGE_SPACING * 1.5, 0, 0), children=[ground_base(theme, extent)])] + stages)
    return name, root, routes


def write_all(out):
    routes = {}
    for name, courses in NAMED.items():
        root, r = named_level(name, courses)
        out.write(name + ".json", root)
        routes[name] = r
    endless = []
    for index in range(3):
        name, root, r = endless_level(index)
        out.write("endless/%s.json" % name, root)
        endless.append("endless/" + name)
        routes["endless/" + name] = r
    return endless, routes
