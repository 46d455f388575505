"""Where the game's car goes for an input script. The answers are generator input kept
beside it (tools/content/routes/<level>.routes, one file a level, and levels.json for the
game's level names): by default every level is laid out from what was recorded, and the
route program is not run. Only the levels named with make_content.py --drive are driven
by the game itself (the drive_route program, tools/route, which drives the real car and
prints its path) and their recordings written anew. One process serves a whole run; the
latest answers are kept, since a stage asks for the same script more than once.
Used by stage.py and levels.py; make_content.py says where the program and data are.
"""
import collections
import hashlib
import json
import os
import subprocess
import zlib

_tool = None
_program = None
_content = None
_folder = None  # the recordings
_drive = set()  # levels driven for real this run ("all": every one)
_level = None  # the level being laid out: (name, answers, live)
_written = []  # recordings whose answers changed (or would, in check mode)
_check = False
_cache = collections.OrderedDict()
CACHE_SIZE = 64
SCALE = 10000  # the route program gives every number to four decimals


class RouteToolError(ValueError):
    pass


def start(program, content, folder, drive=(), check=False):
    """Sets up a run: recordings in `folder`, the levels in `drive` driven for real by
    `program` (started when first needed)."""
    global _program, _content, _folder, _drive, _check
    _program, _content, _folder, _drive, _check = program, content, folder, set(drive), check
    _written.clear()
    _cache.clear()


def _start_program():
    global _tool
    if _tool is not None:
        return
    if not _program or not os.path.isfile(_program) or not os.access(_program, os.X_OK):
        raise RouteToolError("the route program %r is not there: build it first "
                             "(cmake --build --preset release --target drive_route) or pass --route-tool"
                             % (_program,))
    _tool = subprocess.Popen([_program, _content], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             text=True, bufsize=1)


def stop():
    global _tool
    if _tool is not None:
        _tool.stdin.close()
        _tool.wait()
        _tool = None


def driving():
    """Whether this run drives any level with the route program."""
    return bool(_drive)


def written():
    """Recordings made anew this run (relative to the recordings' folder)."""
    return list(_written)


def _file(name):
    return os.path.join(_folder, name.replace("/", "_") + ".routes")


def _driven(name):
    return "all" in _drive or name in _drive


def begin_level(name):
    """Answers for `name` come from here on from its recording, or from the game when
    it is driven this run."""
    global _level
    _cache.clear()  # one level's answers never stand in for another's
    if _driven(name):
        _level = (name, {"drive": {}, "miss": {}}, True)
        return
    try:
        with open(_file(name), "rb") as f:
            answers = json.loads(zlib.decompress(f.read()).decode("utf-8"))
    except (OSError, ValueError, zlib.error) as e:
        raise RouteToolError("%s: its routes are not recorded (%s): drive it with make_content.py --drive %s"
                             % (name, e, name))
    _level = (name, answers, False)


def end_level():
    """Writes a driven level's recording when its answers changed."""
    global _level
    name, answers, live = _level
    _level = None
    if not live:
        return
    text = json.dumps(answers, sort_keys=True, separators=(",", ":")).encode("utf-8")
    path = _file(name)
    try:
        with open(path, "rb") as f:
            if zlib.decompress(f.read()) == text:
                return
    except (OSError, zlib.error):
        pass
    _written.append(os.path.basename(path))
    if not _check:
        os.makedirs(_folder, exist_ok=True)
        with open(path, "wb") as f:
            f.write(zlib.compress(text, 9))


def _key(request):
    return hashlib.sha1(json.dumps(request, sort_keys=True, separators=(",", ":")).encode("utf-8")).hexdigest()


def _ask(request):
    _start_program()
    _tool.stdin.write(json.dumps(request) + "\n")
    line = _tool.stdout.readline()
    if not line:
        raise RouteToolError("the route program stopped")
    reply = json.loads(line)
    if "error" in reply:
        raise RouteToolError("route program: " + reply["error"])
    return reply


def _answer(kind, request):
    """The answer to a drive or miss request: the game's, recorded, or the recording's."""
    if _level is None:
        raise RouteToolError("a route asked for outside any level")
    name, answers, live = _level
    key = _key(request)
    if live:
        reply = _ask(request)
        if kind == "drive":
            # Each column as whole steps of the fourth decimal, frame to frame.
            columns = list(zip(*reply["path"])) if reply["path"] else [[]] * 5
            deltas = []
            for col in columns:
                steps = [int(round(v * SCALE)) for v in col]
                deltas.append([b - a for a, b in zip([0] + steps, steps)])
            answers["drive"][key] = deltas
            return reply["path"]
        answers["miss"][key] = reply["miss"]
        return reply["miss"]
    if key not in answers[kind]:
        raise RouteToolError("%s: a route is asked for that its recording does not hold (the level's layout "
                             "changed): drive it again with make_content.py --drive %s" % (name, name))
    if kind == "miss":
        return answers["miss"][key]
    columns = []
    for deltas in answers["drive"][key]:
        total, col = 0, []
        for d in deltas:
            total += d
            col.append(total / SCALE)
        columns.append(col)
    return [list(row) for row in zip(*columns)]


def level_names():
    """The game's named levels in play order (its levelNames), recorded in levels.json."""
    path = os.path.join(_folder, "levels.json")
    if "all" in _drive:
        names = _ask({"levelNames": True})["levelNames"]
        text = json.dumps(names, indent=0) + "\n"
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            _written.append("levels.json")
            if not _check:
                os.makedirs(_folder, exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
        return names
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise RouteToolError("the level names are not recorded (%s): run make_content.py --drive all" % e)


def miss(script, targets, window, keys=False):
    """How far the car passes from the target [(x, z, frame), ...] it misses most, each
    looked for within `window` frames of its frame."""
    return _answer("miss", {"script": [[n, k] for n, k in script], "keys": keys,
                            "targets": [[x, z, f] for x, z, f in targets], "window": window})


def drive(script, keys=False):
    """The car's (position, heading, angle) after every frame of `script`
    ([(frames, "L" | "R" | "-"), ...]); keys: steered with A and D instead of the buttons."""
    key = (tuple(script), keys)
    if key in _cache:
        _cache.move_to_end(key)
        return _cache[key]
    rows = _answer("drive", {"script": [[n, k] for n, k in script], "keys": keys})
    path = [((x, z), (fx, fz), a) for x, z, fx, fz, a in rows]
    _cache[key] = path
    if len(_cache) > CACHE_SIZE:
        _cache.popitem(last=False)
    return path
