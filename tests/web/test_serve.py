#!/usr/bin/env python3
"""host/web/serve.py answers as a real host: the compressed copy the browser
takes, year-long caching for content-named files only, 304 for an unchanged
file, and nothing outside its folder."""
import http.client
import pathlib
import subprocess
import sys
import tempfile
import unittest

SERVE = pathlib.Path(__file__).resolve().parents[2] / "host" / "web" / "serve.py"
HASHED = "pondaria.0123456789abcdef.wasm"


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = pathlib.Path(cls.folder.name) / "page"
        root.mkdir()
        for name, data in {"index.html": b"<html>page</html>", "index.html.br": b"BR", "index.html.gz": b"GZ",
                           HASHED: b"\0asm", HASHED + ".gz": b"GZWASM", "icon.png": b"PNG"}.items():
            (root / name).write_bytes(data)
        (root.parent / "secret.txt").write_bytes(b"not served")
        cls.server = subprocess.Popen([sys.executable, str(SERVE), str(root), "--port", "0"],
                                      stdout=subprocess.PIPE, text=True)
        address = cls.server.stdout.readline().strip()
        cls.port = int(address.rsplit(":", 1)[1].strip("/"))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.server.stdout.close()
        cls.folder.cleanup()

    def get(self, path, **headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request("GET", path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_the_best_copy_the_browser_takes_is_sent(self):
        cases = [
            ("/", "gzip, deflate, br", b"BR", "br"),
            ("/index.html", "gzip", b"GZ", "gzip"),
            ("/index.html", "br;q=0, gzip", b"GZ", "gzip"),
            ("/index.html", "", b"<html>page</html>", None),
            ("/" + HASHED, "br, gzip", b"GZWASM", "gzip"),  # no brotli copy beside it
            ("/icon.png", "br, gzip", b"PNG", None),
        ]
        for path, accept, body, encoding in cases:
            with self.subTest(path=path, accept=accept):
                response, got = self.get(path, **{"Accept-Encoding": accept})
                self.assertEqual(response.status, 200)
                self.assertEqual(got, body)
                self.assertEqual(response.getheader("Content-Encoding"), encoding)
                self.assertEqual(response.getheader("Vary"), "Accept-Encoding")

    def test_only_content_named_files_are_kept_for_good(self):
        for path, cache, kind in [("/" + HASHED, "public, max-age=31536000, immutable", "application/wasm"),
                                  ("/index.html", "no-cache", "text/html; charset=utf-8"),
                                  ("/icon.png", "no-cache", "image/png")]:
            with self.subTest(path=path):
                response, _ = self.get(path)
                self.assertEqual(response.getheader("Cache-Control"), cache)
                self.assertEqual(response.getheader("Content-Type"), kind)

    def test_an_unchanged_file_answers_not_modified(self):
        response, _ = self.get("/index.html", **{"Accept-Encoding": "br"})
        again, body = self.get("/index.html", **{"Accept-Encoding": "br", "If-None-Match": response.getheader("ETag")})
        self.assertEqual((again.status, body), (304, b""))
        other, _ = self.get("/index.html", **{"Accept-Encoding": "gzip", "If-None-Match": response.getheader("ETag")})
        self.assertEqual(other.status, 200, "the gzip copy is another entity than the brotli one")

    def test_nothing_outside_the_folder_or_missing_is_served(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/nothing.js", "/sub/"]:
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b"not served", body)


if __name__ == "__main__":
    unittest.main()
