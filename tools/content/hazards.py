"""The look of what wrecks the car: every deadly wall, block and fence wears the same
black-and-yellow hazard stripes (the "hazard" texture, laid out in world units so the
stripes keep their width on walls of any size), tinted by the theme; the plain kerb
that fences the first levels wears none. Used by stage.py; no car's main colour may be
the stripes' yellow.
"""
from content_json import material, r

# World units per repeat of the stripe texture (two black and two yellow stripes).
STRIPE_TILE = 2.4


def _striped(tint, shininess):
    m = material("Specular", tint, shininess=shininess, texture="hazard")
    m["floats"] = {"_WorldUvScale": r(STRIPE_TILE)}
    return m


def deadly_material(theme):
    """A deadly block inside a stage."""
    return _striped(theme.deadly_block, 0.3)


def barrier_material(theme):
    """The deadly fence round a stage."""
    return _striped(theme.barrier, 0.2)


def kerb_material(theme):
    """The plain kerb round a stage of the first levels: no stripes, nothing to fear."""
    return material("Diffuse", theme.markings)
