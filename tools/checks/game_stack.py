#!/usr/bin/env python3
"""Checks that game/'s libraries form a stack that only points down.

The order is DRIFTLINE_GAME_STACK in game/CMakeLists.txt, bottom first. A folder's
library may link, and its files may include, only folders earlier in that list.
Prints every upward link or include and exits 1 when there is one; exits 2 when
the CMake files cannot be read as expected.

    game_stack.py [source-dir]
"""
import pathlib
import re
import sys


def stack_order(game: pathlib.Path) -> list[str]:
    text = (game / "CMakeLists.txt").read_text()
    m = re.search(r"set\(DRIFTLINE_GAME_STACK\s+([^)]*)\)", text)
    if not m:
        raise ValueError("game/CMakeLists.txt sets no DRIFTLINE_GAME_STACK")
    return m.group(1).split()


def cmake_commands(text: str, name: str) -> list[list[str]]:
    """The words of every `name(...)` call, comments dropped."""
    text = re.sub(r"#[^\n]*", "", text)
    return [m.group(1).split() for m in re.finditer(name + r"\(([^)]*)\)", text)]


def folder_libraries(game: pathlib.Path, order: list[str]) -> dict[str, str]:
    """The library each folder of the stack builds, by library name."""
    libraries = {}
    for folder in order:
        lists = game / folder / "CMakeLists.txt"
        if not lists.exists():
            continue
        added = cmake_commands(lists.read_text(), "add_library")
        if len(added) != 1:
            raise ValueError(f"game/{folder}/CMakeLists.txt should add exactly one library, adds {len(added)}")
        libraries[added[0][0]] = folder
    return libraries


def problems(source: pathlib.Path) -> list[str]:
    game = source / "game"
    order = stack_order(game)
    rank = {folder: i for i, folder in enumerate(order)}
    libraries = folder_libraries(game, order)
    found = []
    for library, folder in libraries.items():
        text = (game / folder / "CMakeLists.txt").read_text()
        for words in cmake_commands(text, "target_link_libraries"):
            for word in words[1:]:
                if not word.startswith("dl_"):
                    continue
                if word.startswith("dl_app"):
                    found.append(f"{library} (game/{folder}) links {word}, the program above the game")
                to = libraries.get(word)
                if to is not None and to != folder and rank[to] > rank[folder]:
                    found.append(f"{library} (game/{folder}) links {word} (game/{to}), which sits above it")
        for path in sorted((game / folder).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for n, line in enumerate(path.read_text().splitlines(), 1):
                m = re.match(r'\s*#\s*include\s+"((app|game/(.+))/[^/"]+)"', line)
                if not m:
                    continue
                if m.group(2) == "app":
                    found.append(f"{path.relative_to(source)}:{n} includes {m.group(1)}, the program above the game")
                    continue
                to = m.group(3)
                if to in rank and to != folder and rank[to] > rank[folder]:
                    found.append(f"{path.relative_to(source)}:{n} includes game/{to}, which sits above game/{folder}")
    return found


def main() -> int:
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    try:
        found = problems(source)
    except (OSError, ValueError) as e:
        print(f"game_stack: {e}", file=sys.stderr)
        return 2
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
