"""Where the game's car goes for an input script, asked of the game itself: the
drive_route program (tools/route, built with the game) drives the real car and prints
its path. One process serves a whole generator run; the latest answers are kept, since a
stage asks for the same script more than once while it is laid out.
Used by stage.py; make_content.py says where the program is.
"""
import collections
import json
import os
import subprocess

_tool = None
_cache = collections.OrderedDict()
CACHE_SIZE = 64


class RouteToolError(ValueError):
    pass


def start(program, content):
    """Starts the route program once; later calls reuse it."""
    global _tool
    if _tool is not None:
        return
    if not program or not os.path.isfile(program) or not os.access(program, os.X_OK):
        raise RouteToolError("the route program %r is not there: build it first "
                             "(cmake --build --preset release --target drive_route) or pass --route-tool"
                             % (program,))
    _tool = subprocess.Popen([program, content], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             text=True, bufsize=1)


def stop():
    global _tool
    if _tool is not None:
        _tool.stdin.close()
        _tool.wait()
        _tool = None


def _ask(request):
    if _tool is None:
        raise RouteToolError("the route program was not started")
    _tool.stdin.write(json.dumps(request) + "\n")
    line = _tool.stdout.readline()
    if not line:
        raise RouteToolError("the route program stopped")
    reply = json.loads(line)
    if "error" in reply:
        raise RouteToolError("route program: " + reply["error"])
    return reply


def level_names():
    """The game's named levels in play order (its levelNames)."""
    return _ask({"levelNames": True})["levelNames"]


def miss(script, targets, window, keys=False):
    """How far the car passes from the target [(x, z, frame), ...] it misses most, each
    looked for within `window` frames of its frame."""
    reply = _ask({"script": [[n, k] for n, k in script], "keys": keys,
                  "targets": [[x, z, f] for x, z, f in targets], "window": window})
    return reply["miss"]


def drive(script, keys=False):
    """The car's (position, heading, angle) after every frame of `script`
    ([(frames, "L" | "R" | "-"), ...]); keys: steered with A and D instead of the buttons."""
    key = (tuple(script), keys)
    if key in _cache:
        _cache.move_to_end(key)
        return _cache[key]
    reply = _ask({"script": [[n, k] for n, k in script], "keys": keys})
    path = [((x, z), (fx, fz), a) for x, z, fx, fz, a in reply["path"]]
    _cache[key] = path
    if len(_cache) > CACHE_SIZE:
        _cache.popitem(last=False)
    return path
