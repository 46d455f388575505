"""Rows of one prop written as one node: consecutive scenery instances that differ only
in their position, each a constant step further than the last, become a single instance
with "repeat": {"count": N, "step": [dx, dy, dz]} (a lane's dashes, a building's window
bands, a bridge's cables, a track's sleepers). The engine makes the copies when it
parses the file, adding the step up in double precision and reading each sum as a float;
a row is folded only where every copy comes out as the very float (and the very number
of this generator's rounding) its own node gave, so the scene built is the same object
for object. Only unnamed prop instances fold: pickups and hazards, which go by their
names, stay one to a line, so moving one changes one line.
Used by props.py on every list of children it writes; unfold() is its inverse (checks).
"""
import json
import struct

from content_json import r

PROPS = "props/"


def _f32(x):
    return struct.pack("<f", x)


def _foldable(n):
    return (isinstance(n, dict) and n.get("template", "").startswith(PROPS) and "position" in n
            and "name" not in n and "repeat" not in n)


def _rest(n):
    return json.dumps({k: v for k, v in n.items() if k != "position"}, sort_keys=True)


def _lands_on(at, p):
    """Whether a copy the engine makes at `at` (doubles) is the node at `p`."""
    return all(_f32(a) == _f32(float(b)) and r(a) == b for a, b in zip(at, p))


def fold(children):
    """The list of children with every row of two or more foldable nodes as one node."""
    out = []
    i = 0
    while i < len(children):
        first = children[i]
        if not _foldable(first):
            out.append(first)
            i += 1
            continue
        rest = _rest(first)
        start = [float(v) for v in first["position"]]
        step = None
        at = start
        j = i + 1
        while j < len(children) and _foldable(children[j]) and _rest(children[j]) == rest:
            p = children[j]["position"]
            s = step or [r(b - a) for a, b in zip(first["position"], p)]
            nxt = [a + float(d) for a, d in zip(at, s)]
            if not _lands_on(nxt, p):
                break
            step, at = s, nxt
            j += 1
        if j - i > 1:
            row = {k: v for k, v in first.items()}
            row["repeat"] = {"count": j - i, "step": step}
            out.append(row)
        else:
            out.append(first)
        i = j
    return out


def unfold(children):
    """The list of children with every repeated node written out as its copies."""
    out = []
    for n in children:
        if not isinstance(n, dict) or "repeat" not in n:
            out.append(n)
            continue
        one = {k: v for k, v in n.items() if k != "repeat"}
        at = [float(v) for v in n["position"]]
        for _ in range(n["repeat"]["count"]):
            out.append(dict(one, position=[r(a) for a in at]))
            at = [a + float(d) for a, d in zip(at, n["repeat"]["step"])]
    return out


def unfold_tree(n):
    """A node with the rows of its whole tree written out."""
    if not isinstance(n, dict) or "children" not in n:
        return n
    return dict(n, children=[unfold_tree(c) for c in unfold(n["children"])])


def fold_tree(n):
    """A node with the rows of its whole tree folded (as props.py writes it)."""
    if not isinstance(n, dict) or "children" not in n:
        return n
    return dict(n, children=fold([fold_tree(c) for c in n["children"]]))
