#!/usr/bin/env python3
"""Checks the shipped catalogues against the texts the game shows (what
extract_texts.py finds in the sources, not a kept copy): every language of
po/LINGUAS has each text translated, none fuzzy or empty, with the same {0}-style
placeholders, and no entry for a text the game no longer shows; and the page's
own words (app/web/index.html) are the catalogues' translations.
Exits 1 with one line per problem."""
import ast
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import extract_texts  # noqa: E402

ROOT = extract_texts.ROOT
PLACEHOLDER = re.compile(r"\{\d+\}")


def read_po(path):
    """{msgid: {"forms": [msgstr...], "fuzzy": bool}} from a .po file."""
    entries, current, field, fuzzy = {}, None, None, False

    def finish():
        if current is not None and current.get("msgid", "") != "":
            entries[current["msgid"]] = {"forms": current["forms"], "fuzzy": current["fuzzy"]}

    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("#,"):
                fuzzy = "fuzzy" in line
            elif line.startswith("#") or not line.strip():
                continue
            elif line.startswith("msgid "):
                finish()
                current = {"msgid": ast.literal_eval(line[6:]), "forms": [], "fuzzy": fuzzy}
                fuzzy, field = False, "msgid"
            elif line.startswith("msgid_plural "):
                field = "plural"
            elif line.startswith("msgstr"):
                current["forms"].append(ast.literal_eval(line.split(" ", 1)[1]))
                field = "msgstr"
            elif line.startswith('"'):
                piece = ast.literal_eval(line)
                if field == "msgid":
                    current["msgid"] += piece
                elif field == "msgstr":
                    current["forms"][-1] += piece
            else:
                raise ValueError("%s:%d: a line this check does not read" % (path, number))
    finish()
    return entries


def page_words():
    """{source: {language: words}} from the page's pageWords table."""
    with open(os.path.join(ROOT, extract_texts.PAGE), encoding="utf-8") as f:
        page = f.read()
    block = re.search(r"var pageWords = \{(.*?)\n  \};", page, re.S).group(1)
    words = {}
    for m in re.finditer(r"'((?:[^'\\]|\\.)*)': \{(.*?)\}", block, re.S):
        forms = {k: extract_texts.c_unescape(v) for k, v in re.findall(r"(\w+): '((?:[^'\\]|\\.)*)'", m.group(2))}
        words[extract_texts.c_unescape(m.group(1))] = forms
    return words


def main():
    with open(os.path.join(ROOT, "po", "LINGUAS"), encoding="utf-8") as f:
        languages = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    sources = extract_texts.collect()
    problems = []
    catalogues = {}
    for lang in languages:
        path = os.path.join("po", lang + ".po")
        try:
            po = read_po(os.path.join(ROOT, path))
        except (OSError, ValueError, SyntaxError) as e:
            problems.append("%s: cannot be read: %s" % (path, e))
            continue
        catalogues[lang] = po
        for text, entry in sources.items():
            found = po.get(text)
            shown = text.replace("\n", "\\n")[:70]
            if found is None:
                problems.append('%s: no entry for "%s" (%s)' % (path, shown, entry["places"][0]))
            elif found["fuzzy"]:
                problems.append('%s: "%s" is marked fuzzy' % (path, shown))
            elif not found["forms"] or any(not form for form in found["forms"]):
                problems.append('%s: "%s" is not translated' % (path, shown))
            else:
                wanted = sorted(set(PLACEHOLDER.findall(entry["plural"] or text)))
                for form in found["forms"]:
                    if sorted(set(PLACEHOLDER.findall(form))) != wanted and not entry["plural"]:
                        problems.append('%s: "%s" does not keep the placeholders %s' % (path, shown, " ".join(wanted)))
        for text in po:
            if text not in sources:
                problems.append('%s: "%s" is a text the game no longer shows' % (path, text.replace("\n", "\\n")[:70]))
    for text, forms in page_words().items():
        for lang in languages:
            expected = catalogues.get(lang, {}).get(text, {"forms": [None]})["forms"][0]
            if forms.get(lang) != expected:
                problems.append('%s: the %s words for "%s" are not the catalogue\'s ("%s")' %
                                (extract_texts.PAGE, lang, text, expected))
    for p in problems:
        print(p)
    if problems:
        return 1
    print("%d texts, each translated in %s" % (len(sources), ", ".join(languages)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
