"""The prop library (content/templates/props/<place>/...) and the pass that writes a level
with it: every repeated prop (road dash, kerb, lamp, tree, building block, container,
crane, rock, cactus, cable...) is one template, and a level places an instance of it with
only what differs (name, transform, the fields it overrides, the children it adds).
Used by levels.py on the finished tree of a level, just before it is written; what the
scenery and the stages build is unchanged. Must hold: an instance builds exactly the
object the full node described; a node no prototype fits is written out in full.
"""
import json
import re

import hazards as hazard_look
import places
from content_json import box, comp, cylinder, material, node, shape, sphere
from rows import fold, unfold

FOLDER = "props"
BASICS = ("name", "position", "rotation", "scale", "tag", "active")


def _mat(col, shininess=None):
    return material("Specular" if shininess else "Diffuse", col, shininess=shininess)


UNIT = box(1, 1, 1)  # the mesh of a prop whose size each instance gives


def _lamp(side, ox, oz):
    return node("Lamp" + side, children=[
        shape("Pole", cylinder(0.12, 5.0, 8), _mat((0.2, 0.21, 0.23)), position=(0, 2.5, 0)),
        shape("Head", box(0.5, 0.25, 1.2), material("Unlit", (1, 0.93, 0.7)), position=(-ox * 0.5, 5.0, -oz * 0.5))])


def _deadly(theme):
    """Deadly blocks and the fence: the look fixed per place, the size each its own."""
    collider = comp("BoxCollider", size=[1, 1, 1])
    return [
        (r"(Block\d+|RunOffWall)$", shape("Block", UNIT, hazard_look.deadly_material(theme), tag="deadly",
                                          extra=[collider])),
        (r"(North|South|West|East)$", shape("Fence", UNIT, hazard_look.barrier_material(theme), tag="deadly",
                                            extra=[collider])),
        # The plain kerb that fences the first levels instead: harmless, no collider.
        (r"(North|South|West|East)$", shape("Kerb", UNIT, hazard_look.kerb_material(theme))),
    ]


def _common(theme):
    return [(r"Dash\d+$", shape("Dash", box(0.18, 0.02, 2.2), material("Diffuse", theme.markings), shadows=False)),
            (r"Lane$", shape("ForkliftLane", UNIT, material("Diffuse", theme.markings), shadows=False))] + \
        _deadly(theme)


def _city(theme):
    out = [
        (r"Manhole\d+$", shape("Manhole", cylinder(0.55, 0.02, 14), _mat((0.16, 0.16, 0.17), 0.6), shadows=False)),
        (r"Patch\d+$", shape("Patch", UNIT, _mat((0.33, 0.33, 0.35)), shadows=False)),
        (r"Zebra\d+$", shape("Zebra", box(0.7, 0.02, 3.5), _mat((0.9, 0.9, 0.86)), shadows=False)),
        (r"Pavement[NSWE]$", shape("Pavement", UNIT, _mat((0.62, 0.62, 0.6)), shadows=False)),
        (r"Tree\d+$", node("Tree", children=[
            shape("Trunk", cylinder(0.22, 2.2, 8), _mat((0.4, 0.28, 0.18)), position=(0, 1.1, 0)),
            shape("Crown", sphere(1.6, 10, 6), _mat((0.25, 0.5, 0.22)), position=(0, 3.2, 0))])),
        (r"Windows\d+$", shape("Windows", UNIT, _mat((0.16, 0.2, 0.27), 0.9), shadows=False)),
    ]
    for side, (ox, oz) in (("N", (0.0, 1.0)), ("S", (0.0, -1.0)), ("W", (-1.0, 0.0)), ("E", (1.0, 0.0))):
        out.append((r"Lamp\d+$", _lamp(side, ox, oz)))
    for k, col in enumerate(theme.buildings):
        out.append((r"Building\d+$", shape("Building%d" % (k + 1), UNIT, _mat(col))))
    return out


def _port(theme):
    yellow = _mat((0.95, 0.72, 0.1), 0.3)
    legs = [shape("Leg%d" % (j + 1), box(0.8, 18, 0.8), yellow, position=(lx, 9, lz))
            for j, (lx, lz) in enumerate(((-4, -4), (4, -4), (-4, 4), (4, 4)))]
    out = [
        (r"BayLine[XZ]\d+$", shape("BayLine", UNIT, _mat((0.95, 0.8, 0.15)), shadows=False)),
        (r"Rail", shape("Rail", UNIT, _mat((0.35, 0.33, 0.32), 0.7), shadows=False)),
        (r"Sleeper\d+$", shape("Sleeper", box(0.3, 0.015, 2.2), _mat((0.3, 0.24, 0.18)), shadows=False)),
        (r"Bollard\d+$", shape("Bollard", cylinder(0.35, 0.8, 10), _mat((0.15, 0.15, 0.16)))),
        (r"Crane\d+$", node("Crane", children=legs + [
            shape("Beam", box(9.6, 1.2, 9.6), yellow, position=(0, 18.6, 0)),
            shape("Boom", box(1.2, 1.0, 34), yellow, position=(0, 19.5, 10)),
            shape("Cab", box(2.4, 2.0, 2.4), _mat((0.85, 0.2, 0.12), 0.3), position=(0, 17.2, 3)),
            shape("Cable", box(0.08, 12, 0.08), _mat((0.1, 0.1, 0.1)), position=(0, 13, 20))])),
    ]
    for k, col in enumerate(places.CONTAINER_COLOURS):
        out.append((r"Box\d+$", shape("Container%d" % (k + 1), box(2.6, 2.6, 6.0), _mat(col, 0.2))))
    return out


def _desert(theme):
    green = _mat((0.3, 0.5, 0.25))
    out = [
        (r"Drift\d+$", shape("Drift", sphere(1.0, 10, 3), _mat((0.72, 0.57, 0.38)), shadows=False)),
        (r"Pebble\d+$", shape("Pebble", sphere(0.25, 6, 3), _mat((0.5, 0.38, 0.28)), shadows=False)),
        (r"Stem$", shape("CactusStem", UNIT, green)),
        (r"Arm\d+$", shape("CactusArm", cylinder(0.18, 0.9, 8), green)),
        (r"ArmUp\d+$", shape("CactusArmUp", cylinder(0.18, 1.1, 8), green)),
        (r"Mesa\d+$", shape("Mesa", UNIT, _mat((0.7, 0.4, 0.28)), shadows=False)),
    ]
    for k, col in enumerate([(0.55, 0.38, 0.26), (0.62, 0.45, 0.3), (0.48, 0.33, 0.24)]):
        out.append((r"Rock\d+$", shape("Rock%d" % (k + 1), sphere(1.0, 8, 5), _mat(col))))
    return out


def _golden_gate(theme):
    red = _mat(places.BRIDGE_RED, 0.3)
    cable = _mat((0.6, 0.2, 0.1), 0.3)
    return [
        (r"Lane\d+_\d+$", shape("LaneLine", box(0.16, 0.02, 4.0), _mat((0.92, 0.92, 0.88)), shadows=False)),
        (r"Joint\d+$", shape("Joint", UNIT, _mat((0.12, 0.12, 0.13), 0.8), shadows=False)),
        (r"Leg\d+$", shape("TowerLeg", UNIT, red)),
        (r"Strut\d+$", shape("TowerStrut", UNIT, red)),
        (r"Cable\d+_\d+$", shape("MainCable", UNIT, cable, shadows=True)),
        (r"Cable\d+_\d+$", shape("SideCable", UNIT, cable, shadows=False)),
        (r"Hanger\d+$", shape("Hanger", UNIT, cable, shadows=False)),
        (r"Walkway\d+$", shape("Walkway", UNIT, _mat((0.55, 0.55, 0.55)), shadows=False)),
        (r"Hill\d+$", shape("Hill", sphere(60, 12, 6), _mat((0.35, 0.45, 0.3)), shadows=False)),
    ]


PLACES = {"City": _city, "Port": _port, "Desert": _desert, "GoldenGate": _golden_gate}


class Library:
    """The props of one place: (name pattern, template name, prototype node)."""

    def __init__(self, theme, verify=True):
        self.verify = verify
        folder = "%s/%s" % (FOLDER, theme.name.lower())
        self.entries = []
        for pattern, proto in _common(theme) + PLACES[theme.name](theme):
            self.entries.append((re.compile(pattern), "%s/%s" % (folder, proto["name"]), proto))
        # Scenery's numbered names tell copies apart and nothing else: its instances go
        # by the prop's name. Hazards keep theirs (the log names what the car hit).
        self.named = {name for _, name, proto in self.entries if proto.get("tag") == "deadly"}
        self.protos = dict(self.templates())

    def templates(self):
        """(template name, node) of every prop, each once."""
        seen = {}
        for _, name, proto in self.entries:
            seen.setdefault(name, proto)
        return sorted(seen.items())

    def compact(self, n):
        """The node written with the props: an instance where a prototype fits (the one
        giving the shortest text), the node itself otherwise, its children compacted
        and their rows of one prop folded into repeated nodes (rows.py)."""
        if "template" in n:
            return n
        best = None
        for pattern, name, proto in self.entries:
            if not pattern.match(n.get("name", "")):
                continue
            inst = self._instance(n, name, proto)
            if inst is not None and (best is None or len(json.dumps(inst)) < len(json.dumps(best))):
                best = inst
        if best is not None:
            if self.verify:
                assert _nameless(self.expand(best)) == _nameless(n), "the prop instance of %s differs" % n.get("name")
            return best
        if "children" in n:
            n = dict(n)
            n["children"] = fold([self.compact(c) for c in n["children"]])
        return n

    def expand(self, inst):
        """The full node an instance stands for, as the engine builds it: the prototype,
        the instance's basics, its overrides and then its own children. Copies only
        what the instance changes; the prototypes stay as they are."""
        if "template" not in inst or not inst["template"].startswith(FOLDER + "/"):
            if "children" not in inst:
                return inst
            return dict(inst, children=[self.expand(c) for c in unfold(inst["children"])])
        full = dict(self.protos[inst["template"]])
        for key in BASICS:
            if key in inst:
                full[key] = inst[key]
        for key, fields in inst.get("overrides", {}).items():
            path, _, type_name = key.rpartition("/")
            target = full
            for part in path.split("/") if path else []:
                kids = list(target["children"])
                i = next(i for i, c in enumerate(kids) if c.get("name") == part)
                kids[i] = dict(kids[i])
                target["children"] = kids
                target = kids[i]
            comps = list(target["components"])
            i = next(i for i, c in enumerate(comps) if c["type"] == type_name)
            comps[i] = dict(comps[i], fields=dict(comps[i]["fields"], **fields))
            target["components"] = comps
        kids = full.get("children", []) + [self.expand(c) for c in unfold(inst.get("children", []))]
        if kids:
            full["children"] = kids
        return full

    def _instance(self, n, name, proto):
        overrides = {}
        if not _diff(n, proto, "", overrides, root=True):
            return None
        own = len(proto.get("children", []))
        inst = {"template": name}
        for key in BASICS:
            if key in n and n[key] != proto.get(key) and (key != "name" or name in self.named):
                inst[key] = n[key]
        if overrides:
            inst["overrides"] = overrides
        extra = n.get("children", [])[own:]
        if extra:
            inst["children"] = fold([self.compact(c) for c in extra])
        return inst


def _diff(n, proto, path, overrides, root=False):
    """Whether `n` is `proto` up to what an instance can give (the root's basics, field
    values, children added after the prototype's); fills `overrides` with the fields."""
    for key in ("tag", "active", "position", "rotation", "scale"):
        if key in proto and n.get(key) != proto[key]:
            return False
    if not root:
        if any(n.get(k) != proto.get(k) for k in BASICS):
            return False
    mine, theirs = n.get("components", []), proto.get("components", [])
    types = [c["type"] for c in mine]
    if types != [c["type"] for c in theirs] or len(set(types)) != len(types):
        return False
    for c, p in zip(mine, theirs):
        if c.get("enabled") != p.get("enabled"):
            return False
        cf, pf = c.get("fields", {}), p.get("fields", {})
        if set(pf) - set(cf):
            return False  # a field the prototype sets and the node leaves at its default
        changed = {k: v for k, v in cf.items() if pf.get(k, _MISSING) != v}
        if changed:
            overrides[path + c["type"]] = changed
    kids, proto_kids = n.get("children", []), proto.get("children", [])
    if len(kids) < len(proto_kids) or (not root and len(kids) != len(proto_kids)):
        return False
    for k, p in zip(kids, proto_kids):
        if "template" in k or "template" in p or k.get("name") != p.get("name"):
            return False
        if not _diff(k, p, path + p["name"] + "/", overrides):
            return False
    return True


_MISSING = object()


def _nameless(n):
    """A node and its children without their names (the props' own go by the prop's)."""
    out = {k: v for k, v in n.items() if k not in ("name", "children")}
    if "children" in n:
        out["children"] = [_nameless(c) for c in n["children"]]
    return out


def write_templates(out, themes):
    """Writes every place's props; returns the libraries by place name. Instances are
    checked against what they replace when files are written (a check run compares
    the files, which a checked run made)."""
    libraries = {}
    for theme in themes:
        lib = Library(theme, verify=not out.check)
        libraries[theme.name] = lib
        for name, proto in lib.templates():
            out.write(name + ".json", proto)
    return libraries
