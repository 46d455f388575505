#!/usr/bin/env python3
"""Compares every template file of two content folders as the engine reads them: each
node (its "repeat" made into copies the way the engine makes them, the step added up in
double precision) with everything it sets, its position as the float the engine reads.
Prints the first difference of each file that differs; exit 1 when any does.
   python3 tools/content/compare_levels.py OLD/templates [NEW/templates]
(NEW defaults to this checkout's content/templates.)
"""
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def floats(values):
    return struct.pack("<3f", *values).hex()


def objects(n, where, out):
    """(where, what the node sets but its position and children, its position's floats)
    of the node and its tree, in the order the engine builds them."""
    out.append((where, json.dumps({k: v for k, v in n.items() if k not in ("position", "children")},
                                  sort_keys=True), floats(n["position"]) if "position" in n else None))
    index = 0
    for c in n.get("children", []):
        copies = [c]
        if "repeat" in c:
            one = {k: v for k, v in c.items() if k != "repeat"}
            at = [float(v) for v in c["position"]]
            copies = []
            for _ in range(c["repeat"]["count"]):
                copies.append(dict(one, position=at))
                at = [a + float(d) for a, d in zip(at, c["repeat"]["step"])]
        for copy in copies:
            objects(copy, "%s/%s" % (where, copy.get("name", index)), out)
            index += 1
    return out


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    old = argv[1]
    new = argv[2] if len(argv) == 3 else os.path.join(HERE, "..", "..", "content", "templates")
    differ = 0
    names = sorted(os.path.relpath(os.path.join(d, f), old) for d, _, fs in os.walk(old) for f in fs
                   if f.endswith(".json"))
    for name in names:
        path = os.path.join(new, name)
        if not os.path.exists(path):
            print("%s: not in %s" % (name, new))
            differ += 1
            continue
        with open(os.path.join(old, name), encoding="utf-8") as a, open(path, encoding="utf-8") as b:
            was, now = objects(json.load(a), "root", []), objects(json.load(b), "root", [])
        first = next((i for i, (x, y) in enumerate(zip(was, now)) if x != y), None)
        if first is None and len(was) != len(now):
            first = min(len(was), len(now))
        if first is not None:
            differ += 1
            print("%s: object %d differs:\n  was %s\n  now %s" % (
                name, first, was[first] if first < len(was) else "-", now[first] if first < len(now) else "-"))
    print("%d template files compared, %d differ" % (len(names), differ))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
