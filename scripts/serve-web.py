#!/usr/bin/python3
"""Serves a web build (scripts/build-web.sh OUTDIR) on this machine only.

    scripts/serve-web.py OUTDIR [--port 8026] [--no-isolation]

It binds 127.0.0.1, never another address. Every answer carries the two
headers that make the page cross-origin isolated, so it may share memory
between threads (SharedArrayBuffer) and run the tiled engine; with
--no-isolation they are left out, as an ordinary web host would.
"""
import argparse
import functools
import http.server
import sys

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".mjs": "text/javascript",
        ".js": "text/javascript",
        ".wasm": "application/wasm",
        ".qvf": "application/octet-stream",
    }
    isolated = True

    def end_headers(self):
        if self.isolated:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # quiet: the tests run it
        pass


def main():
    parser = argparse.ArgumentParser(description="Serve a web build on 127.0.0.1")
    parser.add_argument("folder", help="the folder scripts/build-web.sh wrote")
    parser.add_argument("--port", type=int, default=8026, help="port on 127.0.0.1 (0: any free one, printed)")
    parser.add_argument("--no-isolation", action="store_true", help="leave out the cross-origin isolation headers")
    args = parser.parse_args()
    Handler.isolated = not args.no_isolation
    handler = functools.partial(Handler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        sys.exit(f"serve-web.py: port {args.port} on 127.0.0.1: {error.strerror}")
    print(f"serving {args.folder} at http://127.0.0.1:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
