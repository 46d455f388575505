#!/usr/bin/env python3
"""How many people win each level: plays N simulated players (the game's own
`--autopilot human`, seeds 1..N) on each level of a range, every run headless in a
data folder of its own, and writes per level the share that won it within 3 tries,
with the goal the level is held to. A run is stopped at its third wreck.

    python3 tools/content/human_win_rates.py [--players 50] [--levels 1-80 | 13,22-80] [--jobs 3]
        [--game build/release/app/driftline] [--content DIR] [--out tools/content/human_win_rates.txt]

Levels outside --levels keep the row the table at --out already has for them, so a range
can be played again alone. Below the table it checks the shape of the curve (see
curve_checks). The table is read into the difficulty report by make_content.py.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import difficulty  # noqa: E402  (the breathers, by 0-based index)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MOST_TRIES = 3
FRAME_LIMIT = 60000  # about seventeen minutes of play: far more than three tries take
WON = re.compile(r"autopilot: level (\d+) (\S+) won in (\d+) tr(?:y|ies)")
LOST = re.compile(r"autopilot: level (\d+) (\S+) (lost stage|restarts stage)")
ROW = re.compile(r"\s*(\d+)\s+(\S+)\s+(\d+)\s+(\d+)%")
# The curve rises gently: the win rate smoothed over five levels (a level and two either
# side) changes by at most STEP points from one level to the next, and no level lies more
# than OFF_TREND points below the mean of its four nearest neighbours (above is fine
# for a breather). Each breather is won more often than the mean of its four neighbours.
STEP = 5.0
OFF_TREND = 25.0
CHECKS_FROM = 21  # the first level of the 40 % band; earlier levels are held to 80 % or more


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


def parse_levels(text):
    """Levels and ranges of levels, 1-based, e.g. "13,22-80"; sorted, each once."""
    levels = set()
    for part in text.split(","):
        m = re.fullmatch(r"(\d+)(?:-(\d+))?", part.strip())
        if not m:
            raise argparse.ArgumentTypeError("levels or ranges of levels, e.g. 1-20 or 13,22-80")
        first, last = int(m.group(1)), int(m.group(2) or m.group(1))
        if not 1 <= first <= last <= 80:
            raise argparse.ArgumentTypeError("levels run from 1 to 80")
        levels.update(range(first, last + 1))
    return sorted(levels)


def read_rows(path):
    """{level: (name, players, wins)} of a table written before; {} if there is none."""
    rows = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                m = ROW.match(line)
                if m:
                    level, players = int(m.group(1)), int(m.group(3))
                    rows[level] = (m.group(2), players, int(round(int(m.group(4)) * players / 100.0)))
    return rows


def is_breather(level):
    return level - 1 in difficulty.BREATHERS


def curve_checks(rates):
    """Lines naming where the curve from CHECKS_FROM on is not gentle or a breather is not
    easier; rates: {level: share won, 0..1} of consecutive levels."""
    levels = [lv for lv in sorted(rates) if lv >= CHECKS_FROM]
    pct = {lv: 100.0 * rates[lv] for lv in rates}
    out = []
    smooth = {}
    for lv in levels:
        near = [pct[k] for k in range(lv - 2, lv + 3) if k in pct and k >= CHECKS_FROM]
        smooth[lv] = sum(near) / len(near)
    for a, b in zip(levels, levels[1:]):
        if b == a + 1 and abs(smooth[b] - smooth[a]) > STEP:
            out.append("level %d: the smoothed rate moves %.1f points from level %d" % (b, smooth[b] - smooth[a], a))
    for lv in sorted(rates):
        if not is_breather(lv) and lv < CHECKS_FROM:
            continue
        # A breather is set against its neighbours in any band; other levels within theirs.
        low = 1 if is_breather(lv) else CHECKS_FROM
        near = [pct[k] for k in range(lv - 2, lv + 3) if k != lv and k in pct and k >= low and not is_breather(k)]
        if not near:
            continue
        mean = sum(near) / len(near)
        if is_breather(lv):
            if pct[lv] <= mean:
                out.append("level %d (a breather): %.0f%%, not above its neighbours' %.0f%%" % (lv, pct[lv], mean))
        elif pct[lv] < mean - OFF_TREND:
            out.append("level %d: %.0f%%, more than %.0f points below its neighbours' %.0f%%" % (
                lv, pct[lv], OFF_TREND, mean))
    return out


def table(rows):
    """rows: {level: (name, players, wins)}."""
    lines = ["Simulated players (tools/content/human_win_rates.py, the game's --autopilot human: late by",
             "0.2 s, each hold's start and end off by a random 60 ms, 30 looks a second): the share of",
             "seeded players that win each level within %d tries, and the goal it is held to: levels 1-5" % MOST_TRIES,
             "95 %, 6-20 80 %, 21-80 40 %. Levels are numbered from 1, as the game shows them (the",
             "table above counts from 0); b: a breather, a level with a stage fewer and fewer hazards.",
             "",
             " #  level              players  won   goal"]
    for level in sorted(rows):
        name, players, wins = rows[level]
        share = wins / float(players)
        mark = "" if share >= goal(level) else "  below the goal"
        lines.append("%2d  %-20s %5d %4.0f%%  %4.0f%%%s%s" % (
            level, name, players, 100 * share, 100 * goal(level), "  b" if is_breather(level) else "", mark))
    lines += ["",
              "The curve from level %d on rises gently when the win rate smoothed over five levels moves" % CHECKS_FROM,
              "at most %.0f points from one level to the next and no level is more than %.0f points below" % (
                  STEP, OFF_TREND),
              "its four nearest neighbours' mean; a breather is won more often than that mean."]
    problems = curve_checks({lv: w / float(p) for lv, (_, p, w) in rows.items()})
    lines += ["Found: " + ("none of these faults" if not problems else "")] + ["  " + p for p in problems]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--players", type=int, default=50)
    ap.add_argument("--levels", type=parse_levels, default=list(range(1, 81)), help="1-based, e.g. 1-20 or 13,22-80")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "release", "app", "driftline"))
    ap.add_argument("--content", help="the content folder to play (default: the game's own)")
    ap.add_argument("--out", default=os.path.join(ROOT, "tools", "content", "human_win_rates.txt"))
    a = ap.parse_args()
    if a.players < 1 or a.jobs < 1:
        ap.error("--players and --jobs take a whole number from 1")
    if not os.access(a.game, os.X_OK):
        ap.error("no game program at %s (build it first)" % a.game)
    runs = [(level, seed) for level in a.levels for seed in range(1, a.players + 1)]
    results = {level: ["?", 0] for level in a.levels}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {pool.submit(play, a.game, a.content, level, seed): level for level, seed in runs}
        for done in concurrent.futures.as_completed(futures):
            level = futures[done]
            name, tries = done.result()
            if name != "?":
                results[level][0] = name
            results[level][1] += 1 if tries else 0
    rows = read_rows(a.out)
    for level, (name, wins) in results.items():
        rows[level] = (name, a.players, wins)
    text = table(rows)
    with open(a.out, "w") as f:
        f.write(text)
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
