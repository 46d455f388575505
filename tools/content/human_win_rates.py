#!/usr/bin/env python3
"""How many people win each level: plays N simulated players (the game's own
`--autopilot human`, seeds 1..N) on each level of a range, every run headless in a
data folder of its own, and writes per level the share that won it within 3 tries,
with the goal the level is held to. A run is stopped at its third wreck.

    python3 tools/content/human_win_rates.py [--players 50] [--levels 1-80] [--jobs 3]
        [--game build/release/app/driftline] [--content DIR] [--out tools/content/human_win_rates.txt]

The table it writes is read into the difficulty report by make_content.py.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MOST_TRIES = 3
FRAME_LIMIT = 60000  # about seventeen minutes of play: far more than three tries take
WON = re.compile(r"autopilot: level (\d+) (\S+) won in (\d+) tr(?:y|ies)")
LOST = re.compile(r"autopilot: level (\d+) (\S+) (lost stage|restarts stage)")


def goal(level):
    """The share of players a level (1-based) must be won by within three tries."""
    if level <= 5:
        return 0.95
    if level <= 20:
        return 0.80
    return 0.40


def play(game, content, level, seed):
    """(level name, tries it took, or 0 when not won within MOST_TRIES)."""
    with tempfile.TemporaryDirectory(prefix="driftline-human-") as data:
        args = [game] + (["--content", content] if content else []) + ["--headless", "--autopilot", "human", "--seed", str(seed), "--level", str(level),
                "--autopilot-levels", "1", "--frames", str(FRAME_LIMIT), "--data-dir", data]
        proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        name, tries, failures = "?", 0, 0
        try:
            for line in proc.stdout:
                m = WON.match(line)
                if m:
                    name, tries = m.group(2), int(m.group(3))
                    break
                m = LOST.match(line)
                if m:
                    name = m.group(2)
                    failures += 1
                    if failures >= MOST_TRIES:
                        break
        finally:
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        return name, tries if 0 < tries <= MOST_TRIES else 0


def parse_range(text):
    m = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not m:
        raise argparse.ArgumentTypeError("a level or a range of levels, e.g. 1-20")
    first, last = int(m.group(1)), int(m.group(2) or m.group(1))
    if not 1 <= first <= last <= 80:
        raise argparse.ArgumentTypeError("levels run from 1 to 80")
    return first, last


def table(results, players):
    lines = ["Simulated players (tools/content/human_win_rates.py, the game's --autopilot human: late by",
             "0.2 s, each hold's start and end off by a random 60 ms, 30 looks a second): the share of",
             "%d seeded players that win each level within %d tries, and the goal it is held to. Levels" % (
                 players, MOST_TRIES),
             "are numbered from 1, as the game shows them (the table above counts from 0).",
             "",
             " #  level                won   goal"]
    for level in sorted(results):
        name, wins = results[level]
        share = wins / float(players)
        mark = "" if share >= goal(level) else "  below the goal"
        lines.append("%2d  %-20s %4.0f%%  %4.0f%%%s" % (level, name, 100 * share, 100 * goal(level), mark))
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--players", type=int, default=50)
    ap.add_argument("--levels", type=parse_range, default=(1, 80), help="1-based, e.g. 1-20")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "release", "app", "driftline"))
    ap.add_argument("--content", help="the content folder to play (default: the game's own)")
    ap.add_argument("--out", default=os.path.join(ROOT, "tools", "content", "human_win_rates.txt"))
    a = ap.parse_args()
    if a.players < 1 or a.jobs < 1:
        ap.error("--players and --jobs take a whole number from 1")
    if not os.access(a.game, os.X_OK):
        ap.error("no game program at %s (build it first)" % a.game)
    first, last = a.levels
    runs = [(level, seed) for level in range(first, last + 1) for seed in range(1, a.players + 1)]
    results = {level: ["?", 0] for level in range(first, last + 1)}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {pool.submit(play, a.game, a.content, level, seed): level for level, seed in runs}
        for done in concurrent.futures.as_completed(futures):
            level = futures[done]
            name, tries = done.result()
            if name != "?":
                results[level][0] = name
            results[level][1] += 1 if tries else 0
    text = table(results, a.players)
    with open(a.out, "w") as f:
        f.write(text)
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
