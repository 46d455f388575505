#!/usr/bin/env python3
"""Makes the game's content templates and the content tests' stage scripts. Re-run it from
the repository root after any change here:  python3 tools/content/make_content.py
It writes content/templates/..., tests/content/level_routes.json and the levels' difficulty
report tools/content/difficulty_report.txt (only files whose text changes); --check writes
nothing and exits 1 when a file differs from what it would make. The levels are laid out
along the paths the game's own car drives, recorded in tools/content/routes; only levels
named with --drive (or --drive all) are driven anew by the route program drive_route (built
with the game: cmake --build --preset release --target drive_route) and their recordings
rewritten. Standard library only besides that program; the same input always gives the
same files."""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ left beside the sources

import cars  # noqa: E402
import flyby  # noqa: E402
import free_drive  # noqa: E402
import garage_ui  # noqa: E402
import levels  # noqa: E402
import route_tool  # noqa: E402
import scenes  # noqa: E402
import screens  # noqa: E402
import tutorial_ui  # noqa: E402
from content_json import Output, dumps  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ROUTE_TOOL = os.path.join(ROOT, "build", "release", "tools", "route", "drive_route")
ROUTES = os.path.join("tools", "content", "routes")

# Files of these shapes are the generator's: one it no longer makes is reported as left
# over. Other files beside them (TestCar, the pickups, hand-made levels) are left alone.
OWNED = [
    ("content/templates/scenes", lambda f: f.endswith(".json")),
    ("content/templates/ui", lambda f: f.endswith(".json")),
    ("content/templates/endless", lambda f: f.startswith("Endless_") and f.endswith(".json")),
    ("content/templates", lambda f: f.startswith("Level") and f != "LevelTutorial.json" and f.endswith(".json")),
    ("content/templates/effects", lambda f: f.startswith("Upgrade") and f.endswith(".json")),
    ("content/templates/tutorial", lambda f: f.endswith(".json")),
    ("content/templates/props/city", lambda f: f.endswith(".json")),
    ("content/templates/props/port", lambda f: f.endswith(".json")),
    ("content/templates/props/desert", lambda f: f.endswith(".json")),
    ("content/templates/props/goldengate", lambda f: f.endswith(".json")),
    ("content/templates/cars", lambda f: len(f) == len("Car01.json") and f.startswith("Car") and f.endswith(".json")),
]


def generate(root, check, route_program, drive=()):
    route_tool.start(route_program, os.path.join(root, "content"), os.path.join(root, ROUTES), drive, check)
    templates = Output(os.path.join(root, "content", "templates"), check)
    reports = Output(os.path.join(root, "tools", "content"), check)
    car_names = cars.write_all(templates)
    try:
        endless_names, routes = levels.write_all(templates, reports)
    finally:
        route_tool.stop()
    scenes.write_all(templates, car_names, endless_names)
    screens.write_all(templates)
    garage_ui.write_all(templates)
    tutorial_ui.write_all(templates)
    flyby.write_all(templates)
    free_drive.write_all(templates)
    tests = Output(os.path.join(root, "tests", "content"), check)
    # One level a line, so a level whose route changes changes its own line.
    tests.write_text("level_routes.json", "{\n" + ",\n".join(json.dumps(name) + ":" + dumps(stages)
                                                            for name, stages in routes.items()) + "\n}\n")

    made = {os.path.normpath(os.path.join("content", "templates", p)) for p in templates.written}
    made.add(os.path.normpath(os.path.join("content", "templates", "LevelTutorial.json")))
    leftovers = []
    for folder, mine in OWNED:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for f in sorted(os.listdir(path)):
            rel = os.path.normpath(os.path.join(folder, f))
            if os.path.isfile(os.path.join(root, rel)) and mine(f) and rel not in made:
                leftovers.append(rel)
    recorded = [os.path.join(ROUTES, p) for p in route_tool.written()]
    differing = [os.path.join("content", "templates", p) for p in templates.differing] + \
                (recorded if check else []) + \
                [os.path.join("tests", "content", p) for p in tests.differing] + \
                [os.path.join("tools", "content", p) for p in reports.differing]
    changed = len(templates.changed) + len(tests.changed) + len(reports.changed) + (0 if check else len(recorded))
    return len(templates.written) + len(tests.written) + len(reports.written), changed, differing, leftovers


def main():
    parser = argparse.ArgumentParser(description="Makes the content templates under content/templates.")
    parser.add_argument("--check", action="store_true", help="compare only; exit 1 when a file differs")
    parser.add_argument("--root", default=ROOT, help="repository root (default: this checkout)")
    parser.add_argument("--route-tool", default=ROUTE_TOOL, help="the drive_route program (default: %(default)s)")
    parser.add_argument("--drive", nargs="+", default=[], metavar="LEVEL",
                        help="drive these levels (LevelCity_001, endless/Endless_01, or all) with the route "
                             "program and record their routes anew; the others are laid out from their recordings")
    args = parser.parse_args()
    try:
        count, changed, differing, leftovers = generate(args.root, args.check, args.route_tool, args.drive)
    except ValueError as e:
        print("make_content: " + str(e), file=sys.stderr)
        return 2
    for f in differing:
        print("differs from the generator: " + f, file=sys.stderr)
    for f in leftovers:
        print("not made by the generator (remove it or add it back): " + f, file=sys.stderr)
    if leftovers or differing:
        return 1
    if args.check:
        print("%d files up to date" % count)
    else:
        print("%d files made, %d of them changed" % (count, changed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
