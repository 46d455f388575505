#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 only, and prints the page's address
once the socket listens (tests wait for that line). Port 0 takes a free one; --prefix
serves the folder under a sub-path of the site (as /games/driftline/), as a host
that keeps the game beside other pages would.
   serve_page.py FOLDER [PORT] [--prefix /PATH/]"""
import functools
import http.server
import os
import sys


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
        super().end_headers()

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
