"""The difficulty curve of the 80 named levels, as data: each parameter is a curve of
(level index, value) anchors, read between anchors in a straight line. Tune the game here;
levels.py turns one row per level into its stages. The generator's report
(tools/content/difficulty_report.txt) shows what came of it.
"""

# Over the level index 0..79 (play order).
CURVES = {
    "stages": [(0, 1), (1, 2), (9, 2), (14, 3), (44, 3), (50, 4), (79, 4)],
    "drifts": [(0, 1), (3, 1.6), (10, 2.2), (30, 3.0), (60, 3.8), (79, 4.4)],  # per stage
    "hold_min": [(0, 150), (30, 140), (79, 120)],  # frames a drift is held
    "hold_max": [(0, 230), (20, 300), (50, 360), (79, 420)],
    "straight_min": [(0, 70), (30, 45), (79, 30)],  # frames between drifts
    "straight_max": [(0, 100), (30, 75), (79, 55)],
    "both_ways": [(0, 0.0), (2, 0.5), (15, 0.75), (79, 0.95)],  # a drift turns the other way than the last
    "s_bend": [(0, 0.0), (24, 0.0), (40, 0.2), (79, 0.4)],  # ...straight into it, with no straight between
    "walls": [(0, 0), (1, 1), (20, 2), (50, 3), (79, 4)],  # deadly walls across the way ahead
    "street_walls_less": [(0, 0), (20, 0), (50, 1), (66, 1), (79, 2)],  # ...fewer where blocks line the streets
    "cones": [(0, 1), (30, 4), (79, 7)],
    "barrels": [(0, 0), (3, 1), (40, 2), (79, 4)],
    # Later levels grow harder by more hazards, not by less room round each: a person's
    # turn starts and ends a little off, and the walls ahead of a turn and the blocks
    # beside the way are what wreck a late or early hold.
    "closeness": [(0, 1.25), (40, 1.0), (79, 1.0)],  # deadly walls' least distance, times 4.5 units
    "turn_gap": [(0, 3.0), (79, 3.0)],  # units more room for walls at turns
    "small_room": [(0, 3.0), (20, 3.0), (30, 1.5), (79, 1.5)],  # units more between the line and cones, barrels
    "fence_room": [(0, 0.0), (20, 0.0), (30, 4.0), (79, 4.0)],  # units more between the route and the fence
    "block_room": [(0, 0.0), (20, 0.0), (30, 1.5), (79, 2.0)],  # units more between the line and street blocks
    "street_blocks": [(0, 0.35), (20, 0.6), (30, 1.0), (79, 1.0)],  # share of the street's block places built
    "crates": [(0, 0.0), (1, 0.3), (79, 0.35)],  # share of crate stages
    "forklift": [(0, 0.0), (9, 0.4), (79, 0.6)],  # chance of a forklift in a stage
}

# The first levels are fenced by a plain kerb the car may cross and come back over;
# from this level index on the fence round a stage is deadly.
DEADLY_FENCE_FROM = 10

# A breather now and then: these levels get a stage fewer than the curve says (two from
# TWO_STAGES_LESS_FROM on), and
# the hazards of a level BREATHER_EASE places earlier.
BREATHERS = {12, 27, 38, 52, 66}
BREATHER_EASE = 12
# From this level index on, where levels have four stages, a breather has two fewer.
TWO_STAGES_LESS_FROM = 50
# Tuned by the simulated players' table (human_win_rates.txt): a level laid out much harder
# than its neighbours takes the hazards of a level this many places earlier (a breather
# this many more than BREATHER_EASE); a negative shift, of a level later, for one laid
# out much easier. Only from the 40 % band on: levels 1-20 are held to their goals as they are.
HAZARD_SHIFT = {
    38: 12,  # a breather between Desert and Port levels won by nine players in ten: level 15's
    50: -8,  # Desert_009: won far more often than the City levels after it
    51: -8,  # Desert_010: the same
    52: 28,  # a breather among City streets, easier than the City and Desert round it: level 13's
    53: 8,  # City_024: far below the Desert before it
    54: 8,  # City_025: far below the Desert before it
    59: 8,  # Port_014: far below the GoldenGate after it
    65: 15,  # GoldenGate_015: walls across at the least room and a barrel at a turn's end
    66: 16,  # a breather after the bridge, clearly easier than the Desert next to it: level 39's
    67: -10,  # Desert_011: won far more often than the levels round it; level 78's hazards
    69: 15,  # Desert_013: long drifts into walls at the least room
    70: -8,  # Desert_014: won far more often than the City levels after it
    71: -8,  # Desert_015: the same
    72: 5,  # City_028: far below the Desert before it
    75: 8,  # City_031: far below the Desert before it
    78: 8,  # Desert_017: far below the City before it
}
HAZARD_CURVES = ("walls", "street_walls_less", "cones", "barrels", "closeness", "turn_gap", "small_room", "fence_room", "block_room",
                 "street_blocks", "forklift")

# Places change how a stage is made, not how hard it is.
PLACE_RULES = {
    "City": {"side_walls": True, "forklift_factor": 0.4},
    "Port": {"side_walls": False, "forklift_factor": 1.5, "crate_factor": 1.5},
    "Desert": {"side_walls": False, "forklift_factor": 0.0},
    # A long bridge deck: the drifts swing left and right and the course keeps heading on.
    "GoldenGate": {"side_walls": False, "forklift_factor": 0.0, "keep_heading": True},
}

# The endless templates play at this level of the curve, their variants spread around it.
ENDLESS_LEVEL = 60


def value(name, index):
    points = CURVES[name]
    if index <= points[0][0]:
        return points[0][1]
    for (a, va), (b, vb) in zip(points, points[1:]):
        if index <= b:
            return va + (vb - va) * (index - a) / float(b - a)
    return points[-1][1]


def row(index, tuned=True):
    """The parameters of level `index`; `tuned`: with its HAZARD_SHIFT (a named level's own,
    which the endless templates, laid out at points of the curve, go without)."""
    r = {name: value(name, index) for name in CURVES}
    stages = int(round(r["stages"]))
    shift = HAZARD_SHIFT.get(index, 0) if tuned else 0
    if index in BREATHERS:
        stages -= 2 if index >= TWO_STAGES_LESS_FROM else 1
        shift += BREATHER_EASE
    if shift:
        r.update({name: value(name, index - shift) for name in HAZARD_CURVES})
    r["stages"] = max(1, min(4, stages))
    r["deadly_fence"] = index >= DEADLY_FENCE_FROM
    return r
