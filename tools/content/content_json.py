"""Building blocks of the template files (nodes, components, meshes, materials as plain dicts
in the engine's template format) and the writer that prints them the same way every time,
numbers rounded, minified with one object a line, so a re-run changes no file without reason.
Used by every other module of the content generator.
"""
import json
import os


def r(v):
    """A number as it goes into a file: four decimals, integers without a point."""
    v = round(float(v), 4)
    if v == int(v):
        return int(v)
    return v


def vec(*values):
    return [r(x) for x in values]


def node(name, tag=None, active=None, position=None, rotation=None, scale=None, components=None,
         children=None):
    n = {"name": name}
    if tag is not None:
        n["tag"] = tag
    if active is not None:
        n["active"] = active
    if position is not None:
        n["position"] = vec(*position)
    if rotation is not None:
        n["rotation"] = vec(*rotation)
    if scale is not None:
        n["scale"] = vec(*scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def place(template, name=None, position=None, rotation=None, tag=None, active=None, scale=None, overrides=None,
          children=None):
    """A child that places another template; `overrides` sets fields of its components
    ({"MeshRenderer": {...}, "Head/MeshRenderer": {...}}), `children` follow its own."""
    n = {"template": template}
    if name is not None:
        n["name"] = name
    if tag is not None:
        n["tag"] = tag
    if active is not None:
        n["active"] = active
    if position is not None:
        n["position"] = vec(*position)
    if rotation is not None:
        n["rotation"] = vec(*rotation)
    if scale is not None:
        n["scale"] = vec(*scale)
    if overrides:
        n["overrides"] = overrides
    if children:
        n["children"] = children
    return n


def comp(type_name, enabled=None, **fields):
    c = {"type": type_name}
    if enabled is not None:
        c["enabled"] = enabled
    c["fields"] = fields
    return c


def color(*rgba):
    return vec(*rgba)


def box(sx, sy, sz):
    return {"primitive": "box", "size": vec(sx, sy, sz)}


def wedge(sx, sy, sz):
    return {"primitive": "wedge", "size": vec(sx, sy, sz)}


def cylinder(radius, height, segments=None):
    m = {"primitive": "cylinder", "radius": r(radius), "height": r(height)}
    if segments is not None:
        m["segments"] = segments
    return m


def sphere(radius, segments=None, rings=None):
    m = {"primitive": "sphere", "radius": r(radius)}
    if segments is not None:
        m["segments"] = segments
    if rings is not None:
        m["rings"] = rings
    return m


def plane(sx, sz, subdivisions=None):
    m = {"primitive": "plane", "size": vec(sx, sz)}
    if subdivisions is not None:
        m["subdivisions"] = subdivisions
    return m


def material(shader, col=None, shininess=None, spec=None, texture=None):
    m = {"shader": shader}
    if col is not None:
        m["color"] = color(*col)
    if spec is not None:
        m["specColor"] = color(*spec)
    if shininess is not None:
        m["shininess"] = r(shininess)
    if texture is not None:
        m["texture"] = texture
    return m


def shape(name, mesh, mat, position=None, rotation=None, scale=None, tag=None, active=None,
          extra=None, children=None, shadows=None):
    """A visible part: a mesh with its material, and any further components."""
    renderer = {"material": mat}
    if shadows is not None:
        renderer["castShadows"] = shadows
    components = [comp("MeshFilter", mesh=mesh), comp("MeshRenderer", **renderer)]
    if extra:
        components.extend(extra)
    return node(name, tag=tag, active=active, position=position, rotation=rotation, scale=scale,
                components=components, children=children)


def particles(**fields):
    out = {}
    for key, value in fields.items():
        if isinstance(value, (list, tuple)):
            out[key] = vec(*value)
        elif isinstance(value, float):
            out[key] = r(value)
        else:
            out[key] = value
    return comp("ParticleSystem", **out)


def dumps(value):
    """Minified JSON text, but every child of a node (an element of a "children" list) on
    a line of its own: a change to one object changes one line of the file."""
    if isinstance(value, dict):
        parts = []
        for k, v in value.items():
            if k == "children" and isinstance(v, list) and v:
                parts.append('"children":[\n' + ",\n".join(dumps(c) for c in v) + "\n]")
            else:
                parts.append(json.dumps(k) + ":" + dumps(v))
        return "{" + ",".join(parts) + "}"
    if isinstance(value, list):
        return "[" + ",".join(dumps(x) for x in value) + "]"
    return json.dumps(value)


class Output:
    """Writes files under a root, or (check mode) only compares them with what is there."""

    def __init__(self, root, check=False):
        self.root = root
        self.check = check
        self.written = []
        self.changed = []
        self.differing = []

    def write(self, relative, value):
        self.write_text(relative, dumps(value) + "\n")

    def write_text(self, relative, text):
        path = os.path.join(self.root, relative)
        self.written.append(relative)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            return
        if self.check:
            self.differing.append(relative)
            return
        self.changed.append(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
