"""Flames for the cars that have them: those upgraded far enough to carry exhaust pipes
and a bonnet scoop (upgrade levels 4 and 5). A "Flames" child of the upgrade variant holds
the FlameEffect and its particle systems: one at each exhaust pipe blowing backwards,
one out of the scoop blowing up. They stay out until the player steers.
"""
from content_json import comp, material, node, particles


def _flame(name, position, rotation, lifetime, speed, size, col):
    return node(name, position=position, rotation=rotation, components=[particles(
        looping=True, emissionRate=0, maxParticles=96, startLifetime=lifetime, startSpeed=speed,
        startSize=size, endSize=0.25, startColor=col, endColor=(1, 0.35, 0.1, 0), shapeRadius=0.04,
        shapeAngle=9, material=material("ParticleAdditive"))])


def flames(path, pipes, scoop):
    """path: where the "Flames" node sits in its template (references are template paths);
    pipes: (x, y, z) of each exhaust pipe's open end; scoop: (x, y, z) of the scoop's mouth."""
    exhaust = [_flame("ExhaustFlame%d" % (i + 1), p, (0, 180, 0), 0.16, 6, 0.75, (1, 0.78, 0.3, 1))
               for i, p in enumerate(pipes)]
    engine = [_flame("EngineFlame", scoop, (-90, 0, 0), 0.22, 4.5, 0.9, (1, 0.55, 0.12, 1))]
    effect = comp("FlameEffect", ExhaustPipeFlames=[path + "/" + n["name"] for n in exhaust],
                  EngineFlames=[path + "/" + n["name"] for n in engine])
    return node("Flames", components=[effect], children=exhaust + engine)
