"""The 24 car models (cars/Car01..Car24, model indices 0..23) and their upgrade effects.
Each has every part the car code looks up (body tagged "car", wheels, fire, tyre smoke, five
upgrade variants); models 12..23 carry a "MonsterWheel" on each wheel. All share the driving
tuning, so every level route works with every car; they differ in shape, colour and details.
"""
import flames
from content_json import box, comp, cylinder, material, node, particles, place, shape, wedge

GLASS = (0.12, 0.16, 0.22)
DARK = (0.09, 0.09, 0.1)
TYRE = (0.08, 0.08, 0.08)
CHROME = (0.78, 0.8, 0.84)
HEADLIGHT = (1.0, 0.96, 0.78)
TAILLIGHT = (0.9, 0.05, 0.05)

UPGRADE_EFFECTS = {
    "upgradeFocusEffectTemplate": "effects/UpgradeFocus",
    "upgradedDoneEffectTemplate": "effects/UpgradeDone",
    "upgradedSmokeEffectTemplate": "effects/UpgradeSmoke",
}


def lit(col, shininess=0.6):
    return material("Specular", col, shininess=shininess)


def flat(col):
    return material("Diffuse", col)


def glow(col):
    return material("Unlit", col)


# One line a model: kind, body colour, accent colour, body (width, height, length),
# wheel diameter, wheel width. Kinds pick the cabin and the details.
MODELS = [
    ("hatch", (0.85, 0.12, 0.1), (0.95, 0.95, 0.95), (1.6, 0.55, 3.0), 0.7, 0.3),
    ("sedan", (0.1, 0.35, 0.8), (0.9, 0.9, 0.95), (1.7, 0.55, 3.6), 0.7, 0.3),
    ("coupe", (0.95, 0.75, 0.05), (0.1, 0.1, 0.1), (1.7, 0.5, 3.4), 0.72, 0.32),
    ("muscle", (0.12, 0.55, 0.2), (0.95, 0.95, 0.9), (1.8, 0.6, 3.8), 0.78, 0.36),
    ("pickup", (0.55, 0.35, 0.2), (0.85, 0.8, 0.7), (1.8, 0.65, 3.9), 0.8, 0.34),
    ("van", (0.92, 0.92, 0.9), (0.15, 0.45, 0.85), (1.8, 0.7, 3.7), 0.72, 0.32),
    ("sports", (0.95, 0.4, 0.05), (0.1, 0.1, 0.12), (1.8, 0.42, 3.8), 0.72, 0.36),
    ("roadster", (0.6, 0.08, 0.45), (0.95, 0.85, 0.3), (1.6, 0.48, 3.2), 0.68, 0.3),
    ("wagon", (0.3, 0.33, 0.38), (0.85, 0.55, 0.15), (1.7, 0.55, 4.0), 0.7, 0.3),
    ("taxi", (0.98, 0.82, 0.1), (0.1, 0.1, 0.1), (1.7, 0.55, 3.7), 0.7, 0.3),
    ("police", (0.95, 0.95, 0.97), (0.05, 0.08, 0.2), (1.75, 0.55, 3.8), 0.72, 0.32),
    ("rally", (0.15, 0.6, 0.75), (0.98, 0.85, 0.1), (1.65, 0.55, 3.3), 0.74, 0.34),
    ("monster_pickup", (0.8, 0.1, 0.12), (0.98, 0.8, 0.1), (1.8, 0.7, 3.6), 1.5, 0.7),
    ("monster_truck", (0.1, 0.3, 0.85), (0.95, 0.95, 0.95), (1.9, 0.8, 3.8), 1.6, 0.75),
    ("buggy", (0.98, 0.55, 0.05), (0.15, 0.15, 0.15), (1.5, 0.45, 3.0), 1.3, 0.6),
    ("jeep", (0.35, 0.45, 0.2), (0.2, 0.2, 0.18), (1.75, 0.75, 3.3), 1.35, 0.62),
    ("monster_muscle", (0.55, 0.1, 0.75), (0.2, 0.95, 0.4), (1.8, 0.6, 3.8), 1.45, 0.7),
    ("monster_van", (0.1, 0.65, 0.55), (0.98, 0.98, 0.98), (1.8, 0.85, 3.6), 1.5, 0.7),
    ("monster_sports", (0.98, 0.92, 0.1), (0.05, 0.05, 0.05), (1.8, 0.45, 3.8), 1.4, 0.66),
    ("swamp", (0.42, 0.3, 0.16), (0.55, 0.7, 0.2), (1.85, 0.75, 3.7), 1.6, 0.8),
    ("monster_taxi", (0.98, 0.7, 0.0), (0.05, 0.05, 0.05), (1.75, 0.6, 3.6), 1.45, 0.68),
    ("monster_police", (0.08, 0.08, 0.12), (0.95, 0.95, 0.95), (1.8, 0.65, 3.8), 1.5, 0.7),
    ("dune", (0.9, 0.78, 0.55), (0.8, 0.25, 0.1), (1.6, 0.5, 3.2), 1.35, 0.62),
    ("hauler", (0.6, 0.62, 0.66), (0.95, 0.3, 0.1), (2.0, 0.9, 4.0), 1.7, 0.8),
]

MONSTER_FROM = 12


class Geometry:
    """Where the parts of one model sit, in the car root's frame (y up, z forward)."""

    def __init__(self, index):
        kind, body_col, accent, size, wheel_d, wheel_w = MODELS[index]
        self.index = index
        self.kind = kind
        self.monster = index >= MONSTER_FROM
        self.body_col = body_col
        self.accent = accent
        self.bw, self.bh, self.bl = size
        self.wheel_d = wheel_d
        self.wheel_w = wheel_w
        if self.monster:
            # The body rides above the big wheels' axles on a frame.
            self.body_y = wheel_d * 0.62 + self.bh * 0.5
            self.track = self.bw + wheel_w * 0.9
            self.wheelbase = self.bl * 0.72
        else:
            self.body_y = wheel_d * 0.5 + self.bh * 0.35
            self.track = self.bw + 0.02
            self.wheelbase = self.bl * 0.68
        self.wheel_y = wheel_d * 0.5
        self.cabin = cabin_shape(kind, self.bw, self.bh, self.bl)

    def wheel_positions(self):
        x = self.track * 0.5
        z = self.wheelbase * 0.5
        return {"WheelFL": (-x, self.wheel_y, z), "WheelFR": (x, self.wheel_y, z),
                "WheelRL": (-x, self.wheel_y, -z), "WheelRR": (x, self.wheel_y, -z)}

    def body_top(self, body_y=None):
        return (self.body_y if body_y is None else body_y) + self.bh * 0.5


def cabin_shape(kind, bw, bh, bl):
    """(width, height, length, z offset) of the glasshouse, or None for an open car."""
    if kind in ("roadster", "buggy", "dune"):
        return None
    if kind in ("van", "monster_van"):
        return (bw * 0.96, 0.75, bl * 0.78, -bl * 0.08)
    if kind in ("pickup", "monster_pickup", "hauler"):
        return (bw * 0.9, 0.6, bl * 0.32, bl * 0.08)
    if kind in ("wagon",):
        return (bw * 0.86, 0.5, bl * 0.62, -bl * 0.1)
    if kind in ("sports", "monster_sports"):
        return (bw * 0.78, 0.38, bl * 0.36, -bl * 0.04)
    if kind in ("jeep", "swamp"):
        return (bw * 0.92, 0.62, bl * 0.48, -bl * 0.12)
    if kind in ("coupe", "muscle", "monster_muscle"):
        return (bw * 0.8, 0.45, bl * 0.4, -bl * 0.08)
    if kind in ("monster_truck",):
        return (bw * 0.88, 0.6, bl * 0.4, -bl * 0.02)
    return (bw * 0.84, 0.5, bl * 0.46, -bl * 0.06)


def body_details(g):
    """Children of the body: they roll with it."""
    bw, bh, bl = g.bw, g.bh, g.bl
    parts = []
    top = bh * 0.5
    if g.cabin:
        cw, ch, cl, cz = g.cabin
        parts.append(shape("Cabin", box(cw, ch, cl), lit(GLASS, 0.9), position=(0, top + ch * 0.5, cz)))
        parts.append(shape("Roof", box(cw * 1.02, 0.06, cl * 0.9), lit(g.body_col),
                           position=(0, top + ch + 0.03, cz - cl * 0.03)))
    else:
        # Open cars: a windscreen and seats.
        parts.append(shape("Windscreen", box(bw * 0.8, 0.32, 0.06), lit(GLASS, 0.9),
                           position=(0, top + 0.16, bl * 0.12), rotation=(-20, 0, 0)))
        parts.append(shape("Seats", box(bw * 0.7, 0.28, bl * 0.22), flat(DARK),
                           position=(0, top + 0.14, -bl * 0.1)))
    parts.append(shape("BumperFront", box(bw * 1.02, bh * 0.35, 0.18), flat(DARK),
                       position=(0, -bh * 0.3, bl * 0.5 + 0.05)))
    parts.append(shape("BumperRear", box(bw * 1.02, bh * 0.35, 0.18), flat(DARK),
                       position=(0, -bh * 0.3, -bl * 0.5 - 0.05)))
    for side, x in (("L", -1), ("R", 1)):
        parts.append(shape("Headlight" + side, box(bw * 0.2, 0.12, 0.05), glow(HEADLIGHT),
                           position=(x * bw * 0.32, bh * 0.1, bl * 0.5 + 0.02)))
        parts.append(shape("Taillight" + side, box(bw * 0.2, 0.1, 0.05), glow(TAILLIGHT),
                           position=(x * bw * 0.34, bh * 0.15, -bl * 0.5 - 0.02)))
    kind = g.kind
    if kind in ("hatch", "sedan", "coupe", "muscle", "monster_muscle", "sports", "monster_sports",
                "rally"):
        parts.append(shape("Stripe", box(bw * 0.18, 0.02, bl * 1.0), flat(g.accent), position=(0, top + 0.01, 0)))
    if kind in ("taxi", "monster_taxi"):
        cw, ch, cl, cz = g.cabin
        parts.append(shape("TaxiSign", box(0.5, 0.16, 0.24), glow((1.0, 0.95, 0.5)),
                           position=(0, top + ch + 0.14, cz)))
        parts.append(shape("Checks", box(bw * 1.01, 0.1, bl * 0.5), flat(g.accent), position=(0, 0.0, 0)))
    if kind in ("police", "monster_police"):
        cw, ch, cl, cz = g.cabin
        parts.append(shape("LightBlue", box(0.35, 0.12, 0.2), glow((0.1, 0.3, 1.0)),
                           position=(-0.2, top + ch + 0.12, cz)))
        parts.append(shape("LightRed", box(0.35, 0.12, 0.2), glow((1.0, 0.1, 0.1)),
                           position=(0.2, top + ch + 0.12, cz)))
        parts.append(shape("Doors", box(bw * 1.01, bh * 0.5, bl * 0.4), flat(g.accent), position=(0, 0, 0)))
    if kind in ("pickup", "monster_pickup", "hauler"):
        for side, x in (("L", -1), ("R", 1)):
            parts.append(shape("BedWall" + side, box(0.08, 0.3, bl * 0.42), lit(g.body_col),
                               position=(x * (bw * 0.5 - 0.04), top + 0.15, -bl * 0.27)))
        parts.append(shape("Tailgate", box(bw, 0.3, 0.08), lit(g.body_col), position=(0, top + 0.15, -bl * 0.48)))
    if kind in ("van", "monster_van"):
        parts.append(shape("Band", box(bw * 1.01, 0.14, bl * 0.9), flat(g.accent), position=(0, 0.05, -bl * 0.02)))
    if kind in ("rally",):
        parts.append(shape("RoofLights", box(g.cabin[0] * 0.8, 0.1, 0.1), glow(HEADLIGHT),
                           position=(0, top + g.cabin[1] + 0.1, g.cabin[3] + g.cabin[2] * 0.4)))
    if kind in ("jeep", "swamp"):
        parts.append(node("SpareWheel", position=(0, 0.1, -bl * 0.5 - 0.25), rotation=(90, 0, 0), children=[
            shape("Tyre", cylinder(0.38, 0.22, 20), flat(TYRE))]))
    if kind in ("buggy", "dune"):
        # A roll cage of bars over the seats.
        for side, x in (("L", -1), ("R", 1)):
            parts.append(shape("CageBar" + side, box(0.06, 0.7, 0.06), flat(g.accent),
                               position=(x * bw * 0.38, top + 0.35, -bl * 0.18)))
        parts.append(shape("CageTop", box(bw * 0.82, 0.06, 0.7), flat(g.accent), position=(0, top + 0.7, -bl * 0.08)))
    if kind in ("muscle", "monster_muscle"):
        parts.append(shape("Blower", box(0.4, 0.22, 0.5), lit(CHROME, 0.9), position=(0, top + 0.11, bl * 0.25)))
    if kind in ("sports", "monster_sports"):
        parts.append(shape("Nose", wedge(bw * 0.9, 0.16, bl * 0.22), lit(g.body_col),
                           position=(0, top + 0.08, bl * 0.36), rotation=(0, 180, 0)))
    if g.monster:
        parts.append(shape("Frame", box(g.bw * 0.7, 0.22, g.wheelbase * 1.1), flat(DARK),
                           position=(0, -g.bh * 0.5 - 0.15, 0)))
    return parts


def wheel_parts(g, name):
    parts = []
    if g.monster:
        # Spun about its own z axis, which the yaw lays along the axle (outward
        # on each side), so that both sides roll forward with the car.
        left = name.endswith("L") or name in ("WheelFL", "WheelRL")
        yaw = -90 if left else 90
        parts.append(node("MonsterWheel", position=(-0.01 if left else 0.01, 0, 0), rotation=(0, yaw, 0), children=[
            shape("Tyre", cylinder(0.5, 1, 28), flat(TYRE), rotation=(90, 0, 0)),
            shape("Tread", box(1.04, 0.16, 1.02), flat((0.16, 0.16, 0.16))),
            shape("Hub", cylinder(0.22, 1.06, 16), lit(g.accent, 0.8), rotation=(90, 0, 0)),
        ]))
    else:
        parts.append(shape("Tyre", cylinder(0.5, 1, 24), flat(TYRE), rotation=(0, 0, 90)))
        parts.append(shape("Rim", cylinder(0.3, 1.04, 16), lit(CHROME, 0.9), rotation=(0, 0, 90)))
    parts.append(node("WheelExplosion", active=False, components=[particles(
        emissionRate=0, startLifetime=0.8, startSpeed=4, startSize=0.6, endSize=2.0,
        startColor=(1, 0.6, 0.1, 1), endColor=(1, 1, 1, 0), maxParticles=64, shapeRadius=0.2,
        shapeAngle=30, burstCount=20, looping=False)]))
    return parts


def bright(col, fallback):
    """`col` if it is light enough to glow, else a light tint of `fallback`."""
    if 0.3 * col[0] + 0.59 * col[1] + 0.11 * col[2] > 0.4:
        return col
    return tuple(0.5 + 0.5 * c for c in fallback)


def wheel_scale(g):
    return (g.wheel_w, g.wheel_d, g.wheel_d)


def upgrade_variant(g, level):
    """Variant `level` (1..5): the body's new seat and the parts that level adds."""
    lift = 0.07 * level if g.monster else -0.012 * level
    body_y = g.body_y + lift
    top = g.body_top(body_y)
    bl, bw = g.bl, g.bw
    cabin_top = top + (g.cabin[1] if g.cabin else 0.3)
    metal = lit(g.accent, 0.7)
    parts = [node("CarFramePosition", position=(0, body_y, 0))]
    if level == 1:
        parts.append(shape("Lip", box(bw * 0.85, 0.06, 0.25), metal, position=(0, top + 0.05, -bl * 0.45)))
    else:
        wing_y = top + 0.18 + 0.04 * level
        parts.append(shape("Wing", box(bw * 1.02, 0.07, 0.45), metal, position=(0, wing_y, -bl * 0.44)))
        for side, x in (("L", -1), ("R", 1)):
            parts.append(shape("WingStand" + side, box(0.06, wing_y - top, 0.12), flat(DARK),
                               position=(x * bw * 0.3, (wing_y + top) * 0.5, -bl * 0.44)))
            parts.append(shape("Skirt" + side, box(0.08, 0.12, bl * 0.6), metal,
                               position=(x * (bw * 0.5 + 0.04), body_y - g.bh * 0.4, 0)))
    if level >= 3:
        parts.append(shape("Scoop", wedge(0.55, 0.18, 0.6), flat(DARK), position=(0, top + 0.09, bl * 0.22)))
        parts.append(shape("Splitter", box(bw * 1.05, 0.05, 0.25), flat(DARK),
                           position=(0, body_y - g.bh * 0.5 + 0.02, bl * 0.5 + 0.12)))
    if level >= 4:
        for side, x in (("L", -1), ("R", 1)):
            parts.append(node("Exhaust" + side, position=(x * bw * 0.25, body_y - g.bh * 0.3, -bl * 0.5 - 0.15),
                              rotation=(90, 0, 0), children=[
                                  shape("Pipe", cylinder(0.08, 0.3, 12), lit(CHROME, 0.9))]))
        parts.append(shape("RoofBar", box(bw * 0.6, 0.08, 0.12), glow(HEADLIGHT), position=(0, cabin_top + 0.08, 0.1)))
        parts.append(flames.flames("Upgrades/Level%d/Flames" % level,
                                   [(x * bw * 0.25, body_y - g.bh * 0.3, -bl * 0.5 - 0.3) for x in (-1, 1)],
                                   (0, top + 0.2, bl * 0.22)))
    if level >= 5:
        # Wider than the body, so that it shows around it from above.
        parts.append(shape("Underglow", box(g.track + 0.5, 0.02, bl + 0.5), glow(bright(g.accent, g.body_col)),
                           position=(0, 0.03, 0)))
        if not g.monster:
            # Bigger front wheels with gold rims; the car steers these from now on.
            for name, side in (("FrontLeft", -1), ("FrontRight", 1)):
                x = side * g.track * 0.5
                parts.append(node(name, position=(x, g.wheel_y + 0.02, g.wheelbase * 0.5),
                                  scale=(g.wheel_w + 0.04, g.wheel_d + 0.05, g.wheel_d + 0.05), children=[
                                      shape("Tyre", cylinder(0.5, 1, 24), flat(TYRE), rotation=(0, 0, 90)),
                                      shape("Rim", cylinder(0.34, 1.04, 16), lit((0.95, 0.75, 0.2), 0.9),
                                            rotation=(0, 0, 90)),
                                      wheel_parts(g, name)[-1]]))
    return node("Level%d" % level, active=False, children=parts)


def smoke(name, position):
    return node(name, tag="tiresmoke", position=position, components=[particles(
        emissionRate=25, startLifetime=0.8, startSpeed=1.5, startSize=0.6, endSize=2.0,
        startColor=(0.85, 0.85, 0.85, 0.6), endColor=(1, 1, 1, 0), maxParticles=64,
        shapeRadius=0.2, shapeAngle=30)])


def collider(g):
    """The body's box: body and cabin, and down to the ground for the tall cars so that
    coins, crates and cones at their usual heights are still touched."""
    top = g.bh * 0.5 + (g.cabin[1] if g.cabin else 0.35)
    bottom = -(g.body_y - 0.25)
    return {"size": [round(g.bw, 4), round(top - bottom, 4), round(g.bl + 0.2, 4)],
            "center": [0, round((top + bottom) * 0.5, 4), 0]}


def car(index):
    g = Geometry(index)
    wheels = g.wheel_positions()
    name = "Car%02d" % (index + 1)
    controller = comp("CarController3",
                      Wheels=["WheelFL", "WheelFR", "WheelRL", "WheelRR"],
                      FrontWheels=["WheelFL", "WheelFR"],
                      CarBody="Body",
                      carFire="Body/Fire",
                      upgradeLevels=["Upgrades/Level%d" % i for i in range(1, 6)],
                      InitDriftingRadius=2,
                      myCarIndex=index,
                      DrawDebug=False,
                      **UPGRADE_EFFECTS)
    body = shape("Body", box(g.bw, g.bh, g.bl), lit(g.body_col), tag="car", position=(0, g.body_y, 0), extra=[
        comp("Rigidbody", mass=1, useGravity=False, freezePositionX=True, freezePositionY=True,
             freezePositionZ=True, freezeRotationX=True, freezeRotationY=True, freezeRotationZ=True),
        comp("BoxCollider", **collider(g)),
        comp("CarCollider"),
    ], children=body_details(g) + [
        node("Smoke_FX", active=False, position=(0, g.bh * 0.5, g.bl * 0.38), components=[particles(
            emissionRate=30, startLifetime=0.8, startSpeed=1.5, startSize=0.6, endSize=2.0,
            startColor=(0.2, 0.2, 0.2, 1), endColor=(1, 1, 1, 0), maxParticles=64, shapeRadius=0.2,
            shapeAngle=30)]),
        place("effects/CarFire", name="Fire", active=False, position=(0, g.bh * 0.5 + 0.1, g.bl * 0.25)),
    ])
    children = [body]
    for wheel_name, position in wheels.items():
        children.append(node(wheel_name, position=position, scale=wheel_scale(g), children=wheel_parts(g, wheel_name)))
    rear_z = -g.wheelbase * 0.5 - 0.1
    children.append(smoke("TireSmokeL", (-g.track * 0.5, 0.1, rear_z)))
    children.append(smoke("TireSmokeR", (g.track * 0.5, 0.1, rear_z)))
    children.append(node("Upgrades", children=[upgrade_variant(g, level) for level in range(1, 6)]))
    return name, node(name, tag="carmain", components=[controller], children=children)


def effect(name, systems):
    return node(name, children=systems)


def upgrade_effects():
    """The three effects of an upgrade: all play once and fade, since they stay on the car."""
    focus = effect("UpgradeFocus", [
        node("Sparkles", rotation=(-90, 0, 0), components=[particles(
            duration=2.5, looping=False, emissionRate=40, maxParticles=120, startLifetime=1.0,
            startSpeed=2.5, startSize=0.25, endSize=0.05, startColor=(1, 0.9, 0.4, 1),
            endColor=(1, 0.6, 0.1, 0), shapeRadius=1.6, shapeAngle=15,
            material=material("ParticleAdditive"))]),
        node("Glow", rotation=(-90, 0, 0), components=[particles(
            duration=2.5, looping=False, emissionRate=8, maxParticles=24, startLifetime=1.2,
            startSpeed=0.3, startSize=3.5, endSize=4.5, startColor=(1, 0.85, 0.3, 0.35),
            endColor=(1, 0.85, 0.3, 0), shapeRadius=0.5, shapeAngle=5,
            material=material("ParticleAdditive"))]),
    ])
    done = effect("UpgradeDone", [
        node("Burst", rotation=(-90, 0, 0), components=[particles(
            duration=1, looping=False, emissionRate=0, burstCount=60, maxParticles=64,
            startLifetime=1.2, startSpeed=7, startSize=0.35, endSize=0.1, gravityModifier=0.6,
            startColor=(1, 0.95, 0.5, 1), endColor=(1, 0.5, 0.1, 0), shapeRadius=0.6,
            shapeAngle=60, material=material("ParticleAdditive"))]),
    ])
    smoke_fx = effect("UpgradeSmoke", [
        node("Puff", components=[particles(
            duration=1, looping=False, emissionRate=0, burstCount=30, maxParticles=32,
            startLifetime=1.6, startSpeed=2, startSize=1.2, endSize=3.5,
            startColor=(0.95, 0.95, 0.95, 0.8), endColor=(1, 1, 1, 0), shapeRadius=1.2, shapeAngle=50)]),
    ])
    return {"effects/UpgradeFocus": focus, "effects/UpgradeDone": done, "effects/UpgradeSmoke": smoke_fx}


def write_all(out):
    names = []
    for index in range(len(MODELS)):
        name, tree = car(index)
        out.write("cars/%s.json" % name, tree)
        names.append("cars/" + name)
    for template, tree in upgrade_effects().items():
        out.write(template + ".json", tree)
    return names
