#!/usr/bin/env python3
"""The generator's rows of props (tools/content/rows.py): a row folds only where the
engine's copies land on the very numbers its nodes had, folding what unfolds gives the
committed level back, and moving one coin of a level changes one line of its file.
   python3 rows_test.py   (ctest runs it)"""
import glob
import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
sys.dont_write_bytecode = True  # nothing written into the source tree
import rows  # noqa: E402
from content_json import dumps  # noqa: E402

TEMPLATES = os.path.join(ROOT, "content", "templates")


def levels():
    return sorted(glob.glob(os.path.join(TEMPLATES, "Level*.json")) +
                  glob.glob(os.path.join(TEMPLATES, "endless", "*.json")))


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def prop(x, y, z, template="props/city/Dash", **more):
    return dict({"template": template, "position": [x, y, z]}, **more)


def walk(n):
    yield n
    for c in n.get("children", []):
        yield from walk(c)


class FoldTest(unittest.TestCase):
    def test_what_folds(self):
        cases = [
            ("a constant step", [prop(0, 0, 0), prop(0, 0, 2.5), prop(0, 0, 5)], [3]),
            ("the step changes", [prop(0, 0, 0), prop(0, 0, 1.0001), prop(0, 0, 2.0001)], [2, 1]),
            ("a lone prop", [prop(1, 2, 3)], [1]),
            ("another field", [prop(0, 0, 0), prop(0, 0, 1, rotation=[0, 90, 0])], [1, 1]),
            ("another prop", [prop(0, 0, 0), prop(0, 0, 1, template="props/city/Zebra")], [1, 1]),
            ("named, so a hazard or pickup", [prop(0, 0, 0, name="Block01"), prop(0, 0, 1, name="Block01")], [1, 1]),
            ("no prop", [prop(0, 0, 0, template="pickups/Coin"), prop(0, 0, 1, template="pickups/Coin")], [1, 1]),
            # 0.1 + 0.3 + ... added up in floats would miss; in doubles every copy lands.
            ("a step that floats would miss", [prop(0, round(4.4483 - 3.2 * k, 4), round(0.1 + 0.3 * k, 1)) for k in range(10)],
             [10]),
            # -0.3 + 0.1 + 0.1 + 0.1 is not 0 in doubles either: the row stops short of it.
            ("a copy that misses its float", [prop(0, 0, z) for z in (-0.3, -0.2, -0.1, 0, 0.1)], [3, 2]),
        ]
        for what, children, counts in cases:
            with self.subTest(what):
                folded = rows.fold(children)
                self.assertEqual([n.get("repeat", {}).get("count", 1) for n in folded], counts)
                self.assertEqual(rows.unfold(folded), [dict(c, position=[round(v, 4) for v in c["position"]])
                                                       for c in children])

    def test_the_committed_levels_are_their_rows_folded(self):
        folded = 0
        for path in levels():
            with self.subTest(os.path.relpath(path, TEMPLATES)):
                level = json.loads(read(path))
                full = rows.unfold_tree(level)
                self.assertFalse(any("repeat" in n for n in walk(full)))
                self.assertEqual(dumps(rows.fold_tree(full)) + "\n", read(path))
                folded += sum(1 for n in walk(level) if "repeat" in n)
        self.assertGreater(folded, 1000)

    def test_moving_one_coin_or_hazard_changes_one_line(self):
        for name in ("LevelCity_024.json", "LevelGoldenGate_014.json", os.path.join("endless", "Endless_04.json")):
            text = read(os.path.join(TEMPLATES, name))
            full = rows.unfold_tree(json.loads(text))
            for kind in ("pickups/Coin", "pickups/Cone"):
                with self.subTest(name=name, kind=kind):
                    moved = next(n for n in walk(full) if n.get("template") == kind)
                    was = list(moved["position"])
                    moved["position"][0] = round(was[0] + 0.5, 4)
                    after = (dumps(rows.fold_tree(full)) + "\n").split("\n")
                    moved["position"] = was
                    before = text.split("\n")
                    self.assertEqual(len(after), len(before))
                    changed = [(a, b) for a, b in zip(before, after) if a != b]
                    self.assertEqual(len(changed), 1)
                    self.assertIn(moved["name"], changed[0][1])


if __name__ == "__main__":
    unittest.main()
