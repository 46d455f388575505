#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 only, and prints the page's address
once the socket listens (tests wait for that line). Port 0 takes a free one; --prefix
serves the folder under a sub-path of the site (as /games/driftline/), as a host
that keeps the game beside other pages would. A file with a precompressed copy
beside it (FILE.br, FILE.gz, made by the build) is sent as that copy, with its
Content-Encoding, to a client that accepts the encoding.
   serve_page.py FOLDER [PORT] [--prefix /PATH/]"""
import datetime
import email.utils
import functools
import http.server
import os
import sys

# Tried in this order: brotli is the smaller where the build could make it.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings an Accept-Encoding header allows (q above 0); "*" allows any."""
    allowed, refused = set(), set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        coding = fields[0].lower()
        if not coding:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        (allowed if q > 0 else refused).add(coding)
    if "*" in allowed:
        allowed |= {c for c, _ in ENCODINGS if c not in refused}
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    prefix = "/"

    def end_headers(self):
        # Every file is checked with the server at each use, so a rebuilt game never
        # meets a cached half of the old one; an unchanged file is not sent again
        # (the page's service worker keeps its copies from the first visit).
        self.send_header("Cache-Control", "no-cache")
        if getattr(self, "vary", False):
            self.send_header("Vary", "Accept-Encoding")
        self.vary = False
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if not os.path.isfile(path) or path.endswith(tuple(ext for _, ext in ENCODINGS)):
            return super().send_head()
        variants = [(c, path + ext) for c, ext in ENCODINGS if os.path.isfile(path + ext)]
        self.vary = bool(variants)
        allowed = accepted_encodings(self.headers.get("Accept-Encoding"))
        chosen = next(((c, p) for c, p in variants if c in allowed), None)
        if not chosen:
            return super().send_head()
        coding, packed = chosen
        try:
            f = open(packed, "rb")
        except OSError:
            return super().send_head()
        st = os.fstat(f.fileno())
        modified = datetime.datetime.fromtimestamp(int(st.st_mtime), datetime.timezone.utc)
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                when = email.utils.parsedate_to_datetime(since)
            except (TypeError, IndexError, OverflowError, ValueError):
                when = None
            if when is not None and when.tzinfo is not None and modified <= when:
                f.close()
                self.send_response(304)
                self.end_headers()
                return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        self.end_headers()
        return f

    def translate_path(self, path):
        if not path.startswith(self.prefix):
            return os.path.join(self.directory, ".outside-the-prefix", "not-served")  # a 404
        return super().translate_path("/" + path[len(self.prefix):])

    def log_message(self, fmt, *args):
        pass


def main():
    args = sys.argv[1:]
    prefix = "/"
    if "--prefix" in args:
        i = args.index("--prefix")
        if i + 1 >= len(args):
            print("serve_page: --prefix takes a path such as /games/driftline/", file=sys.stderr)
            return 2
        prefix = "/" + args[i + 1].strip("/") + "/" if args[i + 1].strip("/") else "/"
        del args[i:i + 2]
    if not args or not os.path.isfile(os.path.join(args[0], "index.html")):
        print("serve_page: give the folder that holds index.html", file=sys.stderr)
        return 2
    try:
        port = int(args[1]) if len(args) > 1 else 0
    except ValueError:
        print("serve_page: the port must be a number", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=args[0])
    Handler.prefix = prefix
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print("http://127.0.0.1:%d%sindex.html" % (server.server_address[1], prefix), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
