#!/usr/bin/env python3
"""Serves the browser build (build/web by default) over HTTP with the headers it needs.

The game's worker threads share the page's memory, which browsers allow only to a page that is
isolated from other origins: every answer carries Cross-Origin-Opener-Policy and
Cross-Origin-Embedder-Policy. Such a page must also come from a secure origin: the loopback, or
HTTPS. With --tls the server answers over HTTPS with a self-signed certificate (made once with
openssl, in build/web-deps/tls/), which a phone on the same network accepts after a warning.
Usage: scripts/web-serve.py [--dir build/web] [--host 0.0.0.0] [--port 8080] [--tls]
"""
import argparse
import functools
import http.server
import os
import ssl
import subprocess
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


def serve(directory, host, port, handler=Handler):
    server = http.server.ThreadingHTTPServer((host, port), functools.partial(handler, directory=directory))
    return server


def self_signed(folder="build/web-deps/tls"):
    """A certificate and its key for this machine, made once."""
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "365",
                        "-subj", "/CN=aisle", "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default="build/web")
    parser.add_argument("--host", default="0.0.0.0")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--tls", action="store_true", help="HTTPS with a self-signed certificate")
    args = parser.parse_args()
    server = serve(args.dir, args.host, args.port)
    scheme = "http"
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*self_signed())
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    print(f"serving {args.dir} at {scheme}://{args.host}:{server.server_address[1]}/aisle.html", file=sys.stderr)
    server.serve_forever()


if __name__ == "__main__":
    main()
