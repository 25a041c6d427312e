#!/usr/bin/env python3
"""Serves a page folder (build-web/page/) on 127.0.0.1 as a real host would:
a file's brotli or gzip copy when the browser takes it, files named by their
content kept for a year and never asked for again, every other file
revalidated at each load (an unchanged one answers 304). With --api, the
requests under /v1/ go on to a server there (the world boards, on the page's
own origin).

    serve.py FOLDER [--port N] [--api URL]

Prints the address once it listens; port 0 takes any free one.
"""
import argparse
import http.client
import http.server
import os
import pathlib
import re
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
    ".webmanifest": "application/manifest+json", ".rec": "text/plain; charset=utf-8",
}
# The copies a file may have beside it, the browser's name for each, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# pondaria.0123456789abcdef.wasm: named by its content, so it never changes.
HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
FOREVER = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"


def accepted(header):
    """The encodings an Accept-Encoding header takes (those not given q=0)."""
    names = set()
    for item in header.split(","):
        name, _, params = item.partition(";")
        if not re.fullmatch(r"\s*q\s*=\s*0(\.0*)?\s*", params):
            names.add(name.strip().lower())
    return names


class PageHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # a page's requests share a connection, as with any host
    root = None  # the folder served, resolved
    api = None   # (host, port) of the server the /v1/ requests go on to, or None

    def do_GET(self):
        if not self.forwarded():
            self.answer(with_body=True)

    def do_HEAD(self):
        if not self.forwarded():
            self.answer(with_body=False)

    def do_POST(self):
        if not self.forwarded():
            self.send_error(405)

    def forwarded(self):
        """Hands a /v1/ request to the API server and its answer back; False for any other."""
        if not self.api or not urllib.parse.urlsplit(self.path).path.startswith("/v1/"):
            return False
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        headers = {k: v for k, v in self.headers.items() if k.lower() in ("content-type", "content-length")}
        try:
            onward = http.client.HTTPConnection(*self.api, timeout=60)
            onward.request(self.command, self.path, body=body, headers=headers)
            answer = onward.getresponse()
            data = answer.read()
        except OSError:
            self.send_error(502, "the leaderboard server does not answer")
            return True
        self.send_response(answer.status)
        for name in ("Content-Type", "Cache-Control"):
            if answer.getheader(name):
                self.send_header(name, answer.getheader(name))
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)
        return True

    def file(self):
        """The file the request names inside the folder, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        file = (self.root / path.lstrip("/")).resolve()
        return file if file.is_relative_to(self.root) and file.is_file() else None

    def answer(self, with_body):
        file = self.file()
        if not file:
            self.send_error(404)
            return
        encoding, sent = None, file
        taken = accepted(self.headers.get("Accept-Encoding", ""))
        for name, suffix in ENCODINGS:
            copy = file.with_name(file.name + suffix)
            if name in taken and copy.is_file():
                encoding, sent = name, copy
                break
        stat = sent.stat()
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
        unchanged = tag in (t.strip() for t in self.headers.get("If-None-Match", "").split(","))
        self.send_response(304 if unchanged else 200)
        self.send_header("Content-Type", TYPES.get(file.suffix, "application/octet-stream"))
        self.send_header("Cache-Control", FOREVER if HASHED.search(file.name) else REVALIDATE)
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        if unchanged:
            self.end_headers()
            return
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if with_body:
            self.wfile.write(sent.read_bytes())

    def log_message(self, format, *args):
        pass  # a line a file would bury the address


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--api", help="the server the /v1/ requests go on to, as http://HOST:PORT")
    args = parser.parse_args()
    if not (args.folder / "index.html").is_file():
        parser.exit(1, f"serve.py: {args.folder} holds no index.html\n")
    PageHandler.root = args.folder.resolve()
    if args.api:
        api = urllib.parse.urlsplit(args.api)
        PageHandler.api = (api.hostname, api.port or 80)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), PageHandler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    sys.exit(main())
