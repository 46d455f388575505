"""The 80 named levels (their names and play order are the game's levelNames, asked of the
route program) and the endless templates (endless/Endless_01..), built from courses: a
tap to start, then straight runs and held drifts in turn, made from a level's row of the
difficulty table (difficulty.py) and a seed of its own. Named levels hold "stage1".."stageN" side by side;
an endless template holds two or three variants per stage tag on one spot, since only
one of them is active at a time. Also writes the difficulty report.
"""
import math
import multiprocessing
import os
import random
import zlib

import difficulty
import places
import props
import route_tool
import stage as st
from content_json import comp, dumps, material, node, plane, shape

TAP = [(3, "L")]
STAGE_GAP = 60.0
ATTEMPTS = 40

# Endless templates: the place of each, in the order GameData holds them.
ENDLESS_PLACES = ["City", "Port", "Desert", "GoldenGate", "Port", "City"]


def place_of(name):
    return name[len("Level"):].split("_")[0]


def seed_of(text):
    return zlib.crc32(text.encode("utf-8"))


class Course:
    """Segments: ("S", frames) a straight run, ("L" | "R", frames) a held drift; and what to
    put round them."""

    def __init__(self, segments, theme, rng, walls=1, side_walls=True, cones=2, barrels=1, forklift=False,
                 crates=False, closeness=1.0, deadly_fence=True, turn_gap=0.0, street_blocks=1.0, small_room=0.0,
                 fence_room=0.0, block_room=0.0):
        self.segments = segments
        self.small_room = small_room
        self.fence_room = fence_room
        self.block_room = block_room
        self.street_blocks = street_blocks
        self.turn_gap = turn_gap
        self.deadly_fence = deadly_fence
        self.theme = theme
        self.rng = rng
        self.walls = walls
        self.side_walls = side_walls
        self.cones = cones
        self.barrels = barrels
        self.forklift = forklift
        self.crates = crates
        self.closeness = closeness

    def script(self):
        out = list(TAP)
        for key, frames in self.segments:
            out.append((frames, "-" if key == "S" else key))
        return out

    def drifts(self):
        return [frames for key, frames in self.segments if key != "S"]

    def make(self, where):
        s = st.Stage(self.script(), self.theme, self.closeness, self.deadly_fence, self.fence_room)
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
        s.fit_key_route(where)
        self._hazards(s, spans, self.rng)
        s.crash_with(TAP + [(900, "-")])  # into the fence, or past a plain one into the run-off wall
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
        drift_spans = [sp for sp in spans if sp[0] != "S"]
        order = list(range(len(drift_spans)))
        rng.shuffle(order)
        for k in order:
            if walls_placed >= self.walls:
                break
            key, a, b = drift_spans[k]
            # A turn taken a little late runs on toward the wall: the gap grows by turn_gap.
            for ahead in (11.0 + self.turn_gap, 14.0 + self.turn_gap, 18.0 + self.turn_gap, 23.0, 29.0):
                width = rng.uniform(9, 15)
                if self._try(s, lambda: s.wall_across(a, ahead, width), lambda: s.walls.pop()):
                    walls_placed += 1
                    break
        # Blocks beside the straight runs, like a street.
        if self.side_walls:
            for key, a, b in spans:
                if key != "S":
                    continue
                for f in range(a + 12, b, 44):
                    # Out of a turn and into the next one the car's line is least sure:
                    # the blocks there stand turn_gap further out.
                    wider = (self.turn_gap if f - a < 40 or b - f < 40 else 0.0) + self.block_room
                    for side in (-1, 1):
                        length = rng.uniform(6.0, 9.0)
                        if self.street_blocks < 1 and rng.random() >= self.street_blocks:  # open early streets
                            continue
                        for lateral in (6.5 + wider, 8.0 + wider, 9.5 + wider):
                            if self._try(s, lambda: s.wall_along(f, side * lateral * self.closeness, length, depth=3.0,
                                                                 height=rng.uniform(2.5, 4.0)),
                                         lambda: s.walls.pop()):
                                break
        # Cones on the outside of the drifts, barrels beside the runs.
        cones = 0
        straight_spans = [sp for sp in spans if sp[0] == "S"]
        tries = 0
        while cones < self.cones and drift_spans and tries < 60:
            tries += 1
            key, a, b = drift_spans[rng.randrange(len(drift_spans))]
            f = rng.randrange(a + (b - a) // 3, b)
            outward = 1 if key == "L" else -1  # to the right of the heading is outside a left drift
            p = s.offset(f, 0, outward * (rng.uniform(4.0, 6.0) + self.small_room * 0.5))
            if self._try(s, lambda: s.cone(p), lambda: s.cones.pop()):
                cones += 1
        barrels = 0
        tries = 0
        while barrels < self.barrels and straight_spans and tries < 60:
            tries += 1
            key, a, b = straight_spans[rng.randrange(len(straight_spans))]
            f = rng.randrange(a, b)
            # A barrel sets the car on fire: the early ones stand well off the line.
            p = s.offset(f, 0, rng.choice((-1, 1)) * (rng.uniform(4.0, 5.5) + self.small_room))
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


def other(side):
    return "R" if side == "L" else "L"


def course_for(r, place, rng, stage_no, stages, crates, easy=False):
    """One stage's course from a row of the difficulty table."""
    rules = difficulty.PLACE_RULES[place]
    theme = st.THEMES[place]
    # Later stages of a level a little longer than its first.
    drifts = r["drifts"] + (stage_no - (stages - 1) * 0.5) * 0.4 + rng.uniform(-0.5, 0.5)
    drifts = max(1, int(round(drifts)))
    keep = rules.get("keep_heading", False)
    hold_lo, hold_hi = int(r["hold_min"]), int(r["hold_max"])
    if keep:
        hold_hi = min(hold_hi, 230)  # a bridge deck is narrow: no drift turns the car round
    segments = [("S", rng.randrange(60, 100))]
    side = rng.choice("LR")
    for t in range(drifts):
        segments.append((side, rng.randrange(hold_lo, hold_hi + 1)))
        last = t == drifts - 1
        sbend = not last and rng.random() < r["s_bend"]
        if last:
            segments.append(("S", rng.randrange(50, 90)))
        elif not sbend:
            segments.append(("S", rng.randrange(int(r["straight_min"]), int(r["straight_max"]) + 1)))
        if keep or sbend or rng.random() < r["both_ways"]:
            side = other(side)
    forklift = rng.random() < r["forklift"] * rules.get("forklift_factor", 1.0)
    walls = r["walls"] - (r["street_walls_less"] if rules["side_walls"] else 0.0)
    return Course(segments, theme, rng, walls=int(round(walls)), side_walls=rules["side_walls"] and not easy,
                            cones=int(round(r["cones"])), barrels=int(round(r["barrels"])), forklift=forklift,
                            crates=crates, closeness=r["closeness"], deadly_fence=r["deadly_fence"],
                            turn_gap=r["turn_gap"], street_blocks=r["street_blocks"],
                            small_room=r["small_room"], fence_room=r["fence_room"],
                            block_room=r["block_room"])


def heading_spread(path):
    return max(abs(math.degrees(math.atan2(f[0], f[1]))) for _, f, _ in path)


def make_stage(r, place, seed, stage_no, stages, crates, where, easy=False):
    """Tries seeds from `seed` on until a course that fits is found."""
    keep = difficulty.PLACE_RULES[place].get("keep_heading", False)
    problems = []
    for attempt in range(ATTEMPTS):
        rng = random.Random(seed + attempt * 7919)
        course = course_for(r, place, rng, stage_no, stages, crates, easy)
        if keep:
            path = route_tool.drive(course.script())
            if heading_spread(path) > 70:
                problems.append("turns off the deck")
                continue
        try:
            return course, course.make(where)
        except ValueError as e:
            if isinstance(e, route_tool.RouteToolError):
                raise
            problems.append(str(e))
    raise ValueError("%s: no course fits after %d tries (%s)" % (where, ATTEMPTS, problems[-1]))


def place_root(name, theme, stages, extent_x, extent_z, centre):
    """The level's root: the place's light and sky, the ground far round, and the stages."""
    base = shape("Base", plane(extent_x, extent_z), material("Diffuse", theme.base),
                 position=(centre[0], theme.base_height, centre[1]), shadows=False)
    lighting = comp("PlaceLighting", lightColor=list(theme.light), lightIntensity=theme.light_intensity,
                    ambientColor=list(theme.ambient), lightRotation=list(theme.light_rotation),
                    skyColor=list(theme.sky))
    return node(name, tag="level", components=[lighting],
                children=[node("Environment", children=[base])] + stages)


def lay_out(made):
    """Origins side by side along x for stages of these fence bounds, with a gap between."""
    origins = []
    x = 0.0
    for bounds in made:
        x0, z0, x1, z1 = bounds
        if origins:
            x += -x0
        origins.append((x, 0.0))
        x += x1 + STAGE_GAP
    return origins


def named_level(index, name):
    place = place_of(name)
    theme = st.THEMES[place]
    r = difficulty.row(index)
    seed = seed_of(name)
    rng = random.Random(seed)
    crate_share = r["crates"] * difficulty.PLACE_RULES[place].get("crate_factor", 1.0)
    made = []
    for k in range(r["stages"]):
        crates = k > 0 and rng.random() < crate_share  # a first stage always has coins
        where = "%s stage%d" % (name, k + 1)
        # The first two levels have open streets: no blocks beside the way.
        made.append(make_stage(r, place, seed + 101 * (k + 1), k, r["stages"], crates, where, easy=index < 2))
    bounds = [s.fence() for _, s in made]
    origins = lay_out(bounds)
    nodes, routes = [], []
    for k, ((course, s), origin) in enumerate(zip(made, origins)):
        tag = "stage%d" % (k + 1)
        nodes.append(s.build(tag, tag, origin, random.Random(seed + k), places.dress(theme)))
        routes.append(dict(s.routes_entry(), stage=tag))
    return level_root(name, theme, nodes, bounds, origins), routes, made


def level_root(name, theme, nodes, bounds, origins):
    xs = [o[0] + b[0] for b, o in zip(bounds, origins)] + [o[0] + b[2] for b, o in zip(bounds, origins)]
    zs = [b[1] for b in bounds] + [b[3] for b in bounds]
    centre = ((min(xs) + max(xs)) * 0.5, (min(zs) + max(zs)) * 0.5)
    return place_root(name, theme, nodes, max(xs) - min(xs) + 500, max(zs) - min(zs) + 500, centre)


def endless_level(index):
    name = "Endless_%02d" % (index + 1)
    place = ENDLESS_PLACES[index]
    theme = st.THEMES[place]
    seed = seed_of(name)
    made, names, routes_meta = [], [], []
    for k in range(4):
        tag = "stage%d" % (k + 1)
        count = 3 if (index + k) % 3 == 0 else 2
        for v in range(count):
            # The variants spread round the endless level of the curve, busier stage by stage.
            r = difficulty.row(min(79, difficulty.ENDLESS_LEVEL - 12 + 6 * k + 3 * v), tuned=False)
            crates = k == 1 and v == 1
            where = "%s %s variant %d" % (name, tag, v)
            made.append(make_stage(r, place, seed + 31 * (4 * k + v + 1), k, 4, crates, where))
            names.append(("Stage%d%s" % (k + 1, "ABC"[v]), tag))
            routes_meta.append((tag, v))
    # The variants of one tag share a spot; the four tags stand side by side.
    by_tag = {}
    for (course, s), (vname, tag) in zip(made, names):
        by_tag.setdefault(tag, []).append(s.fence())
    spot = {}
    tag_bounds = []
    for tag in sorted(by_tag):
        bs = by_tag[tag]
        tag_bounds.append((min(b[0] for b in bs), min(b[1] for b in bs), max(b[2] for b in bs), max(b[3] for b in bs)))
    for tag, origin in zip(sorted(by_tag), lay_out(tag_bounds)):
        spot[tag] = origin
    nodes, routes = [], []
    for i, ((course, s), (vname, tag), (rtag, v)) in enumerate(zip(made, names, routes_meta)):
        nodes.append(s.build(vname, tag, spot[tag], random.Random(seed + i), places.dress(theme)))
        routes.append(dict(s.routes_entry(), stage=rtag, variant=v))
    bounds = [s.fence() for _, s in made]
    origins = [spot[tag] for _, tag in names]
    root = level_root(name, theme, nodes, bounds, origins)
    return name, root, routes


def report_line(index, name, made):
    stages = len(made)
    length = sum(s.length() for _, s in made)
    drifts = [d for c, _ in made for d in c.drifts()]
    hazards = sum(len(s.walls) + len(s.cones) + len(s.barrels) + len(s.forklifts) for _, s in made)
    crates = sum(1 for c, _ in made if c.crates)
    tightest = max(drifts)
    both = sum(1 for c, _ in made if len({k for k, _ in c.segments if k != "S"}) == 2)
    sbends = sum(1 for c, _ in made for a, b in zip(c.segments, c.segments[1:]) if "S" not in (a[0], b[0]))
    return "%2d  %-20s %-10s %6d %3d %8.0f %6d %5d %6d %7d %9.2f s" % (
        index, name, place_of(name), stages, crates, length, len(drifts), both, sbends, hazards, tightest / 60.0)


_libraries = {}


def _make(job):
    """One level laid out and written out as text: (file, text, routes, report line).
    Levels are independent of each other, so they may be made side by side."""
    kind, index, name, verify = job
    if verify not in _libraries:
        _libraries[verify] = {t.name: props.Library(t, verify) for t in st.THEMES.values()}
    libraries = _libraries[verify]
    if kind == "named":
        route_tool.begin_level(name)
        root, routes, made = named_level(index, name)
        route_tool.end_level()
        return name + ".json", dumps(libraries[place_of(name)].compact(root)), routes, report_line(index, name, made)
    route_tool.begin_level("endless/Endless_%02d" % (index + 1))
    name, root, routes = endless_level(index)
    route_tool.end_level()
    return "endless/%s.json" % name, dumps(libraries[ENDLESS_PLACES[index]].compact(root)), routes, None


def _make_all(jobs):
    """Every level, in order. From recorded routes alone they are made in a few processes
    at once; a run that drives levels with the route program makes them one by one."""
    if route_tool.driving() or len(jobs) < 2:
        return [_make(j) for j in jobs]
    workers = max(1, min(4, (os.cpu_count() or 1)))
    with multiprocessing.get_context("fork").Pool(workers) as pool:
        return pool.map(_make, jobs, chunksize=1)


def human_win_rates():
    """The last table of human_win_rates.py (how many simulated people win each level),
    for the report; it is a tool run of its own, so the report carries what it found."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "human_win_rates.txt")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [""] + f.read().rstrip("\n").split("\n")


def write_all(out, report_out):
    routes = {}
    lines = ["Difficulty of the named levels, in play order (made by tools/content/make_content.py).",
             "crt: crate stages; route: the length driven to the last pickup, all stages; both: stages",
             "with drifts both ways; s-bnd: drifts straight into the other way; hazards: deadly walls,",
             "cones, barrels and forklifts (not counting the fence); tightest: the longest held drift.",
             "",
             " #  level                place     stages crt    route  drifts  both  s-bnd hazards  tightest"]
    props.write_templates(out, st.THEMES.values())
    verify = not out.check  # a check run compares the files, which a checked run made
    # The play order and names are the game's own (GameData's levelNames).
    jobs = [("named", index, name, verify) for index, name in enumerate(route_tool.level_names())]
    jobs += [("endless", index, None, verify) for index in range(len(ENDLESS_PLACES))]
    endless = []
    for (kind, _, name, _), (relative, text, r, line) in zip(jobs, _make_all(jobs)):
        out.write_text(relative, text + "\n")
        if kind == "named":
            routes[name] = r
            lines.append(line)
        else:
            name = relative[: -len(".json")]
            endless.append(name)
            routes[name] = r
    lines.append("")
    lines.append("Endless templates: " + ", ".join("%s (%s)" % (n, p) for n, p in zip(endless, ENDLESS_PLACES)))
    lines += human_win_rates()
    report_out.write_text("difficulty_report.txt", "\n".join(lines) + "\n")
    return endless, routes
