#!/usr/bin/env python3
"""Serves the browser build (build/web by default) over HTTP with the headers it needs.

The game's worker threads share the page's memory, which browsers allow only to a page that is
isolated from other origins: every answer carries Cross-Origin-Opener-Policy and
Cross-Origin-Embedder-Policy. Usage: scripts/web-serve.py [--dir build/web] [--host 0.0.0.0] [--port 8080]
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def serve(directory, host, port):
    server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=directory))
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default="build/web")
    parser.add_argument("--host", default="0.0.0.0")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    server = serve(args.dir, args.host, args.port)
    print(f"serving {args.dir} at http://{args.host}:{server.server_address[1]}/aisle.html", file=sys.stderr)
    server.serve_forever()


if __name__ == "__main__":
    main()
