#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 only, and prints the page's address
once the socket listens (tests wait for that line). Port 0 takes a free one.
   serve_page.py FOLDER [PORT]"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        # A rebuilt game must not meet a cached half of the old one.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass


def main():
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "index.html")):
        print("serve_page: give the folder that holds index.html", file=sys.stderr)
        return 2
    try:
        port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    except ValueError:
        print("serve_page: the port must be a number", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print("http://127.0.0.1:%d/index.html" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
