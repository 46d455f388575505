#!/usr/bin/env python3
"""Makes po/driftline.pot, the catalogue template, from where the shown texts are:
the "text" fields of the content's templates (what the UI's Text components show)
and the words of the key hints' parts and sentences (InputHints),
the literals that code passes to Tr, TrLater, TrFormat, TrPlural and Text::SetTextFormat, the page's
loading words, and the desktop entry's and the metainfo's translated fields.

  extract_texts.py            writes po/driftline.pot
  extract_texts.py --check    exits 1 when po/driftline.pot is not what the sources make
  extract_texts.py --list     prints each source text once, as JSON (for tests)

Texts without a letter ("+", "100%", "★") and the game's name are not words to
translate and are left out."""
import argparse
import glob
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
POT = os.path.join(ROOT, "po", "driftline.pot")
# Shown as they are in every language: the game's name and the pause sign.
NOT_WORDS = {"DRIFTLINE", "II"}
CODE_FOLDERS = ("engine", "game", "app")
DESKTOP = os.path.join("packaging", "org.driftline.driftline.desktop")
METAINFO = os.path.join("packaging", "org.driftline.driftline.metainfo.xml.in")
PAGE = os.path.join("app", "web", "index.html")

LITERAL = r'"((?:[^"\\\n]|\\.)*)"'
CALL = re.compile(r'\b(?:Tr(?:Later|Format)?|SetTextFormat)\(\s*' + LITERAL)
PLURAL = re.compile(r'\bTrPlural\(\s*' + LITERAL + r'\s*,\s*' + LITERAL)


def c_unescape(text):
    out, i = [], 0
    simple = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        e = text[i + 1]
        if e in simple:
            out.append(simple[e])
            i += 2
        elif e == "u":
            out.append(chr(int(text[i + 2:i + 6], 16)))
            i += 6
        elif e == "U":
            out.append(chr(int(text[i + 2:i + 10], 16)))
            i += 10
        else:
            raise ValueError("an escape this tool does not read: \\" + e)
    return "".join(out)


def is_word(text):
    return any(ch.isalpha() for ch in text) and text not in NOT_WORDS


def template_texts():
    found = []

    def walk(node, where):
        if isinstance(node, dict):
            if node.get("type") == "InputHints":
                # "confirm:play": the words after the colon are shown, looked up by InputHints.
                for part in node.get("fields", {}).get("parts", []):
                    if ":" in part:
                        found.append((part.split(":", 1)[1], where))
                # A sentence hint: its text with the keys' places, and its text after a touch.
                for key in ("sentence", "touchSentence"):
                    if node.get("fields", {}).get(key):
                        found.append((node["fields"][key], where))
            for key, value in node.items():
                if key == "text" and isinstance(value, str):
                    found.append((value, where))
                else:
                    walk(value, where)
        elif isinstance(node, list):
            for value in node:
                walk(value, where)

    for path in sorted(glob.glob(os.path.join(ROOT, "content", "templates", "**", "*.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f), os.path.relpath(path, ROOT))
    return found


def code_texts():
    found, plurals = [], []
    for folder in CODE_FOLDERS:
        for path in sorted(glob.glob(os.path.join(ROOT, folder, "**", "*.*"), recursive=True)):
            if not path.endswith((".cpp", ".h")):
                continue
            with open(path, encoding="utf-8") as f:
                source = f.read()
            where = os.path.relpath(path, ROOT)
            for m in CALL.finditer(source):
                if source[m.end():].lstrip().startswith('"'):
                    raise ValueError("%s: a text split over two literals in %s; keep it one literal"
                                     % (where, m.group(0)[:40]))
                found.append((c_unescape(m.group(1)), where))
            for m in PLURAL.finditer(source):
                plurals.append(((c_unescape(m.group(1)), c_unescape(m.group(2))), where))
    return found, plurals


def page_texts():
    # The page marks the words it shows before the game runs with tr('...').
    with open(os.path.join(ROOT, PAGE), encoding="utf-8") as f:
        page = f.read()
    return [(c_unescape(m.group(1)), PAGE) for m in re.finditer(r"\btr\('((?:[^'\\]|\\.)*)'\)", page)]


def packaging_texts():
    found = []
    with open(os.path.join(ROOT, DESKTOP), encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            if key in ("Name", "GenericName", "Comment", "Keywords"):
                found.append((value, DESKTOP))
    with open(os.path.join(ROOT, METAINFO), encoding="utf-8") as f:
        metainfo = f.read()
    for tag in ("name", "summary"):
        m = re.search(r"<%s>([^<]*)</%s>" % (tag, tag), metainfo)
        found.append((m.group(1), METAINFO))
    return found


def collect():
    """Source texts in first-seen order, each with the places it comes from and,
    for a plural entry, its plural source."""
    entries = {}

    def add(text, where, plural=None):
        entry = entries.setdefault(text, {"places": [], "plural": plural})
        if where not in entry["places"]:
            entry["places"].append(where)

    code, plurals = code_texts()
    for text, where in template_texts() + code + page_texts():
        if is_word(text):
            add(text, where)
    for (singular, plural), where in plurals:
        add(singular, where, plural)
    for text, where in packaging_texts():
        add(text, where)
    return entries


def po_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    if "\n" not in escaped:
        return '"%s"' % escaped
    parts = escaped.split("\n")
    lines = ['""'] + ['"%s\\n"' % p for p in parts[:-1]] + (['"%s"' % parts[-1]] if parts[-1] else [])
    return "\n".join(lines)


def pot_text(entries):
    out = ['# The texts Driftline shows, in English as the game writes them.',
           '# Made by tools/i18n/extract_texts.py: do not edit by hand.',
           'msgid ""',
           'msgstr ""',
           '"Project-Id-Version: driftline\\n"',
           '"Content-Type: text/plain; charset=UTF-8\\n"',
           '"Content-Transfer-Encoding: 8bit\\n"',
           '']
    for text in sorted(entries):
        entry = entries[text]
        out.append("#: " + " ".join(entry["places"][:4]))
        if "{0}" in text or (entry["plural"] and "{0}" in entry["plural"]):
            out.append("#, python-brace-format")
        out.append("msgid " + po_string(text))
        if entry["plural"]:
            out.append("msgid_plural " + po_string(entry["plural"]))
            out.append('msgstr[0] ""')
            out.append('msgstr[1] ""')
        else:
            out.append('msgstr ""')
        out.append("")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    entries = collect()
    if args.list:
        json.dump([{"source": t, "plural": e["plural"], "places": e["places"]} for t, e in sorted(entries.items())],
                  sys.stdout, ensure_ascii=False, indent=1)
        return 0
    text = pot_text(entries)
    if args.check:
        try:
            with open(POT, encoding="utf-8") as f:
                current = f.read()
        except OSError:
            current = ""
        if current != text:
            print("po/driftline.pot is not what the sources make: run tools/i18n/extract_texts.py", file=sys.stderr)
            return 1
        return 0
    with open(POT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
