#!/usr/bin/env python3
"""The browser build's tools: pack_content.py's split of the content into the first
pack and the files fetched later, its precompression, and serve_page.py sending a
precompressed copy only to a client that accepts its encoding.
   python3 web_tools_test.py   (ctest runs it)"""
import gzip
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "..", "tools", "web")
sys.path.insert(0, TOOLS)
sys.dont_write_bytecode = True  # nothing written into the source tree
import serve_page  # noqa: E402

PACK = os.path.join(TOOLS, "pack_content.py")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def pack(*args):
    return subprocess.run([sys.executable, PACK, *args], capture_output=True, text=True)


class AcceptEncodingTest(unittest.TestCase):
    def test_codings_allowed(self):
        cases = [("gzip, br", {"gzip", "br"}), ("gzip;q=0, br", {"br"}), ("br;q=0.5", {"br"}),
                 ("*", {"gzip", "br", "*"}), ("*, br;q=0", {"gzip", "*"}), ("", set()),
                 ("GZIP", {"gzip"}), ("gzip;q=nonsense", set())]
        for header, allowed in cases:
            self.assertEqual(serve_page.accepted_encodings(header), allowed, header)


class SplitAndCompressTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.content = os.path.join(self.root, "content")
        write(os.path.join(self.content, "templates", "LevelA_001.json"), '{"name": "A", "children": [{"template": "props/Cone"}]}')
        write(os.path.join(self.content, "templates", "LevelA_002.json"), '{"name": "B"}' + " " * 4000)
        write(os.path.join(self.content, "templates", "props", "Cone.json"), '{"name": "Cone"}')
        write(os.path.join(self.content, "sounds", "coin.wav"), os.urandom(3000))

    def tearDown(self):
        self.dir.cleanup()

    def split(self):
        return pack("split", self.content, os.path.join(self.root, "first"), os.path.join(self.root, "page"),
                    "--later", "templates/Level*.json", "--keep", "templates/LevelA_001.json")

    def test_later_files_leave_the_first_pack_listed_with_size_and_digest(self):
        r = self.split()
        self.assertEqual(r.returncode, 0, r.stderr)
        first = os.path.join(self.root, "first")
        self.assertTrue(os.path.isfile(os.path.join(first, "templates", "LevelA_001.json")))
        self.assertTrue(os.path.isfile(os.path.join(first, "templates", "props", "Cone.json")))
        self.assertFalse(os.path.exists(os.path.join(first, "templates", "LevelA_002.json")))
        later = os.path.join(self.root, "page", "content", "templates", "LevelA_002.json")
        with open(later, "rb") as f:
            data = f.read()
        with open(os.path.join(first, "later.json")) as f:
            listed = json.load(f)["files"]
        self.assertEqual(listed, [{"path": "templates/LevelA_002.json", "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}])
        with open(os.path.join(self.root, "later-files.txt")) as f:
            self.assertEqual(f.read(), "content/templates/LevelA_002.json %s\n" % hashlib.sha256(data).hexdigest())

        # A file gone from the content goes from both places.
        os.remove(os.path.join(self.content, "templates", "LevelA_002.json"))
        write(os.path.join(self.content, "templates", "LevelA_003.json"), '{"name": "C"}')
        self.assertEqual(self.split().returncode, 0)
        self.assertFalse(os.path.exists(later))
        self.assertTrue(os.path.isfile(os.path.join(self.root, "page", "content", "templates", "LevelA_003.json")))

    def test_a_later_template_that_places_another_later_one_fails_the_split(self):
        write(os.path.join(self.content, "templates", "LevelA_003.json"), '{"name": "C", "children": [{"template": "LevelA_002"}]}')
        r = self.split()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("LevelA_003.json places LevelA_002", r.stderr)

    def test_compress_writes_smaller_copies_only_and_drops_orphans(self):
        self.assertEqual(self.split().returncode, 0)
        page = os.path.join(self.root, "page")
        write(os.path.join(page, "noise.bin"), os.urandom(5000))
        write(os.path.join(page, "gone.js.gz"), b"old")
        r = pack("compress", page)
        self.assertEqual(r.returncode, 0, r.stderr)
        level = os.path.join(page, "content", "templates", "LevelA_002.json")
        with open(level + ".gz", "rb") as f, open(level, "rb") as g:
            self.assertEqual(gzip.decompress(f.read()), g.read())
        self.assertFalse(os.path.exists(os.path.join(page, "noise.bin.gz")), "no copy that saves nothing")
        self.assertFalse(os.path.exists(os.path.join(page, "gone.js.gz")), "a copy without its original goes")


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        page = self.dir.name
        self.body = b'{"level": 2}' + b" " * 2000
        write(os.path.join(page, "index.html"), "<!doctype html>")
        write(os.path.join(page, "content", "L.json"), self.body)
        write(os.path.join(page, "content", "L.json.gz"), gzip.compress(self.body))
        self.server = subprocess.Popen([sys.executable, os.path.join(TOOLS, "serve_page.py"), page, "0"], stdout=subprocess.PIPE, text=True)
        self.base = self.server.stdout.readline().strip().replace("index.html", "")

    def tearDown(self):
        self.server.kill()
        self.server.wait()
        self.server.stdout.close()
        self.dir.cleanup()

    def get(self, path, accept=None):
        request = urllib.request.Request(self.base + path, headers={"Accept-Encoding": accept} if accept else {})
        try:
            with urllib.request.urlopen(request) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, b""

    def test_the_copy_a_client_accepts_with_its_encoding(self):
        status, headers, body = self.get("content/L.json", "br, gzip")
        self.assertEqual((status, headers["Content-Encoding"], headers["Vary"]), (200, "gzip", "Accept-Encoding"))
        self.assertEqual(gzip.decompress(body), self.body)
        self.assertEqual(headers["Content-Type"], "application/json")
        for accept in (None, "gzip;q=0", "br"):
            status, headers, body = self.get("content/L.json", accept)
            self.assertEqual((status, headers["Content-Encoding"], body), (200, None, self.body), accept)
            self.assertEqual(headers["Vary"], "Accept-Encoding")
        self.assertEqual(self.get("../../etc/passwd", "gzip")[0], 404)


if __name__ == "__main__":
    unittest.main()
