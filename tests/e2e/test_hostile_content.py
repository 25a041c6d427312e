"""Hostile content in the page as on the desktop: damaged save and options
files, a featured archive that lies about its sizes, and one whose entries
climb out of More/. Each case runs on both; the page must end as the desktop
does, leave nothing outside More/ and stay playable. A wasm trap or an
uncaught exception in the page fails the run (see drive.py). Needs the page
(PONDARIA_PAGE) beside the desktop program (PONDARIA)."""
import os
import struct
import tempfile
import unittest

from drive import PACKAGE, PAGE, Game
from scenes import PLAY_NOW, scene_type, tap
from test_host_downloads import archive
from testserver import Route, TestServer

REQUEST = "/more/start.php?app=%s&scale=2&os=android&type=puzzle&version=0" % PACKAGE
OUTSIDE = "/tmp/pondaria-e2e-outside-%d" % os.getpid()
DEADLINE = 30  # seconds the launch request may take


def lying_archive(real=2000000, claimed=100):
    """A zip whose one entry says it unpacks to `claimed` bytes but holds `real`."""
    data = bytearray(archive(("startitems.pkg", bytes(real))))
    for signature, at in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
        start = data.index(signature)
        struct.pack_into("<I", data, start + at, claimed)
    return bytes(data)


CASES = [
    # what, the private files at start, the featured archive
    ("damaged save and options files", {"save.dat": b"\x93\xe1garbage" * 9, "options.dat": b"\xff" * 7}, None),
    ("a truncated save file", {"save.dat": struct.pack("<II", 1, 0x93E170A2) + b"\x05"}, None),
    ("an archive that lies about its sizes", None, lying_archive()),
    ("a zip slip", None, archive(("../evil", b"escaped"), ("icons/../../evil2", b"escaped"),
                                 (OUTSIDE, b"escaped"), ("startitems.pkg", b"new package"))),
]


@unittest.skipUnless(PAGE, "needs the page (PONDARIA_PAGE)")
class HostileContentTest(unittest.TestCase):
    def outcome(self, game):
        """How the game took it: the launch request's status, its private
        files with their bytes, whether anything reached OUTSIDE, and the scene
        "Play Now" leads to."""
        reports = game.step_until_downloaded(DEADLINE, REQUEST)  # its files are final only then
        self.assertIsNotNone(reports, "the featured request never ended")
        status = next(r["status"] for r in reports if r["kind"] == "complete" and r["url"] == REQUEST)
        files = sorted(game.files())
        contents = {f: game.read(f) for f in files if f != "analytics.log"}  # the log names the folder
        game.ok("step 1")
        tap(game, PLAY_NOW)
        game.ok("advance 2")
        return {"status": status, "files": files, "contents": contents, "outside": game.read(OUTSIDE),
                "scene": scene_type(game)}

    def desktop(self, files, featured):
        server = TestServer()
        self.addCleanup(server.close)
        if featured:
            server.routes["/more/start.php"] = Route(featured)
        with Game("--featured-url", server.base, files=files, page=None) as game:
            return self.outcome(game)

    def page(self, files, featured):
        flags = []
        if featured:
            with tempfile.NamedTemporaryFile(prefix="pondaria-featured-", delete=False) as f:
                f.write(featured)
            self.addCleanup(os.remove, f.name)
            flags = ["--featured", f.name]
        with Game(*flags, files=files, page=PAGE) as game:
            return self.outcome(game)

    def test_the_page_takes_hostile_content_as_the_desktop_does(self):
        for what, files, featured in CASES:
            with self.subTest(what):
                desktop = self.desktop(files, featured)
                self.assertEqual(desktop["scene"], "CMainScene")
                self.assertIsNone(desktop["outside"])
                self.assertTrue(all(f == "analytics.log" or f.startswith("More/") or f in (files or {})
                                    for f in desktop["files"]), desktop["files"])
                self.assertEqual(self.page(files, featured), desktop)


if __name__ == "__main__":
    unittest.main()
