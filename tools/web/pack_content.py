#!/usr/bin/env python3
"""The browser build's content, split in two, and its files precompressed.

  pack_content.py split CONTENT FIRST_DIR PAGE_DIR --later GLOB... [--keep GLOB...]
      Copies CONTENT into FIRST_DIR (the first pack, preloaded before the game starts)
      except the files matching a --later pattern and no --keep pattern; those go to
      PAGE_DIR/content/ as single files that the page fetches after the main menu
      shows. FIRST_DIR/later.json lists them ({"files": [{"path", "size", "sha256"}]})
      for the page, PAGE_DIR/../later-files.txt for the service worker's version. A
      later template that places another later template fails the split: the game
      waits for a level's own file only.
  pack_content.py compress PAGE_DIR
      Writes FILE.gz (and FILE.br where the brotli program is installed) beside every
      file of PAGE_DIR that compression makes smaller, so a static host serves the
      smaller file with its Content-Encoding; removes compressed files whose original
      is gone.
Patterns are matched against paths relative to CONTENT ("templates/Level*.json")."""
import fnmatch
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

COMPRESSED = (".gz", ".br")


def is_later(rel, later, keep):
    return any(fnmatch.fnmatchcase(rel, p) for p in later) and not any(fnmatch.fnmatchcase(rel, p) for p in keep)


def copy_if_changed(src, dst):
    # An unchanged file keeps its time, so the link does not rerun for nothing.
    if os.path.isfile(dst) and os.path.getsize(dst) == os.path.getsize(src):
        with open(src, "rb") as a, open(dst, "rb") as b:
            if a.read() == b.read():
                return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst)


def write_if_changed(path, text):
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def remove_stale(folder, wanted):
    """Removes files under `folder` that are not in `wanted` (relative paths)."""
    for d, _, files in os.walk(folder, topdown=False):
        for f in files:
            rel = os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
            base = rel[:-3] if rel.endswith(COMPRESSED) else rel
            if base not in wanted:
                os.remove(os.path.join(d, f))
        if d != folder and not os.listdir(d):
            os.rmdir(d)


def split(content, first_dir, page_dir, later, keep):
    first, rest = [], []
    for d, dirs, files in os.walk(content):
        dirs.sort()
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(d, f), content).replace(os.sep, "/")
            (rest if is_later(rel, later, keep) else first).append(rel)
    if not rest:
        print("pack_content: no file matches the --later patterns", file=sys.stderr)
        return 1
    later_names = {r[len("templates/"):-len(".json")] for r in rest if r.startswith("templates/") and r.endswith(".json")}
    entries = []
    for rel in rest:
        with open(os.path.join(content, rel), "rb") as f:
            data = f.read()
        if rel.endswith(".json"):
            placed = set(re.findall(rb'"template"\s*:\s*"([^"]+)"', data))
            inner = sorted(p.decode() for p in placed if p.decode() in later_names)
            if inner:
                print("pack_content: %s places %s, which is fetched later too; keep it in the first pack (--keep)"
                      % (rel, ", ".join(inner)), file=sys.stderr)
                return 1
        entries.append({"path": rel, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()})
        copy_if_changed(os.path.join(content, rel), os.path.join(page_dir, "content", rel))
    for rel in first:
        copy_if_changed(os.path.join(content, rel), os.path.join(first_dir, rel))
    remove_stale(first_dir, set(first) | {"later.json"})
    remove_stale(os.path.join(page_dir, "content"), {e["path"] for e in entries})
    write_if_changed(os.path.join(first_dir, "later.json"), json.dumps({"files": entries}, separators=(",", ":")) + "\n")
    write_if_changed(os.path.join(os.path.dirname(os.path.abspath(page_dir)), "later-files.txt"),
                     "".join("content/%s %s\n" % (e["path"], e["sha256"]) for e in entries))
    first_bytes = sum(os.path.getsize(os.path.join(content, r)) for r in first)
    print("pack_content: first pack %d files (%.2f MB), later %d files (%.2f MB)"
          % (len(first), first_bytes / 1e6, len(entries), sum(e["size"] for e in entries) / 1e6))
    return 0


def compress(page_dir):
    brotli = shutil.which("brotli")
    originals = set()
    for d, _, files in os.walk(page_dir):
        for f in files:
            if not f.endswith(COMPRESSED):
                originals.add(os.path.join(d, f))
    made = 0
    for path in sorted(originals):
        mtime = os.path.getmtime(path)
        size = os.path.getsize(path)
        for ext in COMPRESSED:
            out = path + ext
            if ext == ".br" and not brotli:
                if os.path.exists(out):
                    os.remove(out)  # it could be older than its original
                continue
            if os.path.exists(out) and os.path.getmtime(out) >= mtime:
                continue
            if ext == ".gz":
                with open(path, "rb") as f:
                    packed = gzip.compress(f.read(), 9, mtime=0)
            else:
                packed = subprocess.run([brotli, "-c", "-q", "11", path], check=True, capture_output=True).stdout
            # Where compression saves next to nothing (PNG), the file is served as it is.
            if len(packed) > size * 0.95:
                if os.path.exists(out):
                    os.remove(out)
                continue
            tmp = out + ".tmp"
            with open(tmp, "wb") as f:
                f.write(packed)
            os.replace(tmp, out)
            made += 1
    for d, _, files in os.walk(page_dir):
        for f in files:
            full = os.path.join(d, f)
            if f.endswith(COMPRESSED) and full[:-3] not in originals:
                os.remove(full)
    print("pack_content: %d compressed files written%s" % (made, "" if brotli else " (gzip only: no brotli program)"))
    return 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "compress" and len(argv) == 2:
        return compress(argv[1])
    if len(argv) >= 4 and argv[0] == "split":
        later, keep, current = [], [], None
        for a in argv[4:]:
            if a in ("--later", "--keep"):
                current = later if a == "--later" else keep
            elif current is None:
                break  # a pattern before --later or --keep
            else:
                current.append(a)
        else:
            return split(argv[1], argv[2], argv[3], later, keep)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
