#!/usr/bin/env python3
"""Writes the seed corpora of the save fuzz targets: into corpus/save/ a few
files that load (the game's own layout, another writer's layout, trailing
bytes) and a few that must be rejected; into corpus/save_load/ pairs of a save
file and its backup (flags byte, split byte, both files). Run from anywhere; the output is
deterministic, so re-running it changes nothing."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "save")
PAIRS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "save_load")
LIB = "Driftline, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
CLASS = "LocalDataManager+SerializableData"


def i32(v):
    return struct.pack("<i", v)


def text(s):
    b = s.encode("utf-8")
    n, out = len(b), bytearray()
    while True:
        group = n & 0x7F
        n >>= 7
        out.append(group | 0x80 if n else group)
        if not n:
            return bytes(out) + b


def header(root=1):
    return b"\x00" + i32(root) + i32(-1) + i32(1) + i32(0)


def library(lib_id, name):
    return b"\x0c" + i32(lib_id) + text(name)


def root_class(obj_id, lib_id, name=CLASS):
    return (b"\x05" + i32(obj_id) + text(name) + i32(2) + text("Keys") + text("Values") +
            b"\x06\x06" + i32(lib_id))


def ref(i):
    return b"\x09" + i32(i)


def string(i, s):
    return b"\x06" + i32(i) + text(s)


def array(i, n):
    return b"\x11" + i32(i) + i32(n)


END = b"\x0b"


def game_file(entries, shared_bools=True):
    out = header() + library(2, LIB) + root_class(1, 2) + ref(3) + ref(4)
    next_id = 5
    out += array(3, len(entries))
    for k, _ in entries:
        out += string(next_id, k)
        next_id += 1
    out += array(4, len(entries))
    seen = {}
    for _, v in entries:
        if shared_bools and v in ("True", "False") and v in seen:
            out += ref(seen[v])
        else:
            seen[v] = next_id
            out += string(next_id, v)
            next_id += 1
    return out + END


GAME = [("car", "3"), ("carcost", "750"), ("coins", "1234"), ("currentlevel", "41"),
        ("gdpr_asked", "True"), ("sound_on", "True"), ("music_on", "False"), ("haptic_on", "True"),
        ("shadowsandroid_on", "False"),
        ("cars", '{"array":[0,1,-1,-1,4,-1,-1,1,-1,3,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]}'),
        ("ratemeclicked", "False"), ("ratemeasked", "2"), ("rewardedshown", "17")]


def foreign_file():
    # Other ids and library name, references before their targets, nulls of all kinds.
    out = header(40) + library(-7, "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null")
    out += root_class(40, -7, "Store+SerializableData") + ref(60) + ref(50)
    out += array(60, 6) + ref(900) + b"\x0a" + string(901, "sound_on") + b"\x0d\x02" + string(902, "zz")
    out += array(50, 6) + string(900, "coins") + b"\x0e" + i32(1) + string(903, "True") + b"\x0d\x02" + ref(903)
    return out + END


def write(name, data, folder=OUT):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def pair(main, backup, has_main=True, has_backup=True):
    flags = (1 if has_main else 0) | (2 if has_backup else 0)
    return bytes([flags]) + struct.pack("<H", len(main)) + main + backup


def main():
    os.makedirs(OUT, exist_ok=True)
    game = game_file(GAME)
    write("valid_empty.dat", game_file([]))
    write("valid_game.dat", game)
    write("valid_foreign.dat", foreign_file())
    write("valid_trailing_bytes.dat", game_file([("coins", "50")]) + game[60:])
    write("broken_truncated.dat", game[: len(game) // 2])
    write("broken_hostile_length.dat", header() + library(2, LIB) + root_class(1, 2) + ref(3) + ref(4) +
          array(3, 0x7FFFFFFF) + END)
    write("broken_wrong_root.dat", header() + string(1, "not a table") + END)
    write("broken_duplicate_key.dat", game_file([("coins", "1"), ("coins", "2")]))

    os.makedirs(PAIRS, exist_ok=True)
    wrong_type = game_file([(k, "1o0" if k == "coins" else v) for k, v in GAME])
    write("both_good.bin", pair(game, game_file([("coins", "50")])), PAIRS)
    write("wrong_type_good_backup.bin", pair(wrong_type, game), PAIRS)
    write("damaged_good_backup.bin", pair(game[: len(game) // 2], game), PAIRS)
    write("backup_alone.bin", pair(b"", game, has_main=False), PAIRS)
    write("neither_reads.bin", pair(game[:40], wrong_type[:90]), PAIRS)


if __name__ == "__main__":
    main()
