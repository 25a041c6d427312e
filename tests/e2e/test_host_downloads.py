"""End-to-end: downloads through the host against a local HTTP server, and the
featured-content archive unpacked into the private "More/" directory."""
import io
import os
import time
import unittest
import zipfile

from drive import Game
from testserver import Route, TestServer

DEADLINE = 30  # seconds any download may take here


def archive(*entries):
    """A zip of (name, bytes) entries; a name starting with "link:" becomes a symbolic link."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name.removeprefix("link:"))
            info.create_system = 3
            info.external_attr = (0o120777 if name.startswith("link:") else 0o100644) << 16
            z.writestr(info, data)
    return out.getvalue()


GOOD = archive(("startitems.pkg", b"new package"), ("icons/a.png", b"png bytes"))


def many_files(tag, count=300):
    """(entries, archive) of `count` small files, each naming `tag`: an unpack long enough to meet."""
    entries = [("startitems.pkg", tag)] + [("icons/%d.png" % i, tag * 40) for i in range(count)]
    return entries, archive(*entries)


def tree(root):
    """Every file under `root` with its bytes, by path relative to it."""
    out = {}
    for folder, _, names in os.walk(root):
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                out[os.path.relpath(os.path.join(folder, name), root)] = f.read()
    return out


class DownloadTest(unittest.TestCase):
    def setUp(self):
        self.server = TestServer()
        self.addCleanup(self.server.close)

    def start(self, *flags, featured=True):
        game = Game(*((["--featured-url", self.server.base] if featured else []) + list(flags)))
        self.addCleanup(game.close)
        self.settle(game)
        # Content from an earlier run that a failed download must leave alone.
        more = os.path.join(game.private, "More")
        os.makedirs(more, exist_ok=True)
        for name, data in [("startitems.pkg", b"old package"), ("more.zip", b"old archive")]:
            with open(os.path.join(more, name), "wb") as f:
                f.write(data)
        self.more = more
        return game

    def settle(self, game):
        """Lets the start scene's own request at launch finish, and forgets it."""
        self.assertIsNotNone(game.step_until_downloaded(DEADLINE), "the launch request never finished")
        self.server.requests.clear()

    def download(self, game, url, target=None):
        """Requests `url` as the game does and returns the reports until its completion."""
        target = target or os.path.join(self.more, "more.zip")
        game.ok("outgoing @download@ %s,%s" % (url, target))
        reports = game.step_until_downloaded(DEADLINE)
        if reports is None:
            self.fail("no completion for %s within %d s" % (url, DEADLINE))
        return reports

    def read(self, name):
        with open(os.path.join(self.more, name), "rb") as f:
            return f.read()

    def assert_untouched(self, game):
        self.assertEqual(self.read("startitems.pkg"), b"old package")
        self.assertEqual(self.read("more.zip"), b"old archive")
        self.assertEqual(sorted(game.files()), ["More/more.zip", "More/startitems.pkg", "analytics.log"])

    def test_good_archive_is_unpacked_and_reported(self):
        self.server.routes["/more/start.php"] = Route(GOOD)
        game = self.start()
        url = "/more/start.php?app=org.pondaria.e2e&scale=2&os=android&type=puzzle&version=0"
        reports = self.download(game, url)  # relative: taken from the featured-content address
        self.assertEqual(reports[-1], {"url": url, "kind": "complete", "status": 1})
        self.assertTrue(all(r["url"] == url for r in reports))
        self.assertEqual(self.server.requests, [url])
        self.assertEqual(self.read("startitems.pkg"), b"new package")
        self.assertEqual(self.read("icons/a.png"), b"png bytes")
        self.assertEqual(self.read("more.zip"), GOOD)
        self.assertEqual(sorted(game.files()),
                         ["More/icons/a.png", "More/more.zip", "More/startitems.pkg", "analytics.log"])

    def test_failures_leave_the_previous_content(self):
        big = os.urandom(300000)
        bomb = archive(("startitems.pkg", bytes(3000000)))
        cases = [
            ("404", "/missing", None, []),
            ("truncated transfer", "/cut", Route(GOOD, truncate=len(GOOD) // 2), []),
            ("over the download cap", "/big", Route(archive(("startitems.pkg", big))), ["--max-download", "100000"]),
            ("over the unpack cap", "/bomb", Route(bomb), ["--max-unpacked", "1000000"]),
            ("too many entries", "/many", Route(archive(*[("f%d" % i, b"x") for i in range(5)])),
             ["--max-entries", "4"]),
            ("not an archive", "/junk", Route(b"this is no zip file"), []),
        ]
        for what, path, route, flags in cases:
            with self.subTest(what):
                if route:
                    self.server.routes[path] = route
                game = self.start(*flags)
                reports = self.download(game, self.server.url(path))
                self.assertEqual(reports[-1]["status"], 0)
                self.assert_untouched(game)
                game.close()

    def test_unsafe_entries_are_skipped(self):
        outside = os.path.join("/tmp", "pondaria-e2e-absolute-%d" % os.getpid())
        self.server.routes["/evil"] = Route(archive(
            ("../evil", b"escaped"), ("icons/../../evil2", b"escaped"), (outside, b"escaped"),
            ("link:linked", b"/etc/passwd"), ("startitems.pkg", b"new package")))
        game = self.start()
        reports = self.download(game, self.server.url("/evil"))
        self.assertEqual(reports[-1]["status"], 1)
        self.assertEqual(self.read("startitems.pkg"), b"new package")
        self.assertFalse(os.path.lexists(outside))
        self.assertFalse(os.path.lexists(os.path.join(self.more, "linked")))
        self.assertEqual(sorted(game.files()), ["More/more.zip", "More/startitems.pkg", "analytics.log"])
        storage_files = [os.path.join(d, f) for d, _, fs in os.walk(game.storage) for f in fs]
        self.assertTrue(all(p.startswith(game.private) for p in storage_files), storage_files)

    def test_other_files_are_stored_without_unpacking(self):
        self.server.routes["/other.zip"] = Route(GOOD)
        game = self.start()
        target = os.path.join(game.private, "other.zip")
        self.assertEqual(self.download(game, self.server.url("/other.zip"), target)[-1]["status"], 1)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), GOOD)
        self.assertEqual(self.read("startitems.pkg"), b"old package")

    def test_no_featured_address_fails_at_once(self):
        game = self.start(featured=False)
        reports = self.download(game, self.server.url("/more/start.php"))
        self.assertEqual(reports, [{"url": self.server.url("/more/start.php"), "kind": "complete", "status": 0}])
        self.assertEqual(self.server.requests, [])
        self.assert_untouched(game)

    def test_only_web_addresses_are_fetched(self):
        game = self.start()
        reports = self.download(game, "file:///etc/hostname", os.path.join(game.private, "copy"))
        self.assertEqual(reports[-1]["status"], 0)
        self.assertNotIn("copy", game.files())

    def test_cancel_mid_transfer_leaves_no_partial_file(self):
        self.server.routes["/slow"] = Route(archive(("startitems.pkg", os.urandom(400000))), trickle=True)
        game = self.start()
        url = self.server.url("/slow")
        game.ok("outgoing @download@ %s,%s" % (url, os.path.join(self.more, "more.zip")))
        deadline = time.monotonic() + DEADLINE
        while not any(p.startswith("More/more.zip.tmp") and s > 0 for p, s in game.files().items()):
            self.assertLess(time.monotonic(), deadline, "the transfer never started")
            time.sleep(0.02)
        game.ok("outgoing @cancel_download@ " + url)
        self.assertTrue(self.server.hung_up.wait(DEADLINE), "the transfer went on after the cancel")
        while any(".tmp" in p for p in game.files()):
            self.assertLess(time.monotonic(), deadline, "the partial file stayed")
            time.sleep(0.02)
        game.ok("step 5")
        self.assertEqual([r for r in game.ok("downloads")["reports"] if r["kind"] == "complete"], [])
        self.assert_untouched(game)

    def wait_for(self, condition, what):
        deadline = time.monotonic() + DEADLINE
        while not condition():
            self.assertLess(time.monotonic(), deadline, what)
            time.sleep(0.005)

    def request(self, game, url):
        game.ok("outgoing @download@ %s,%s" % (url, os.path.join(self.more, "more.zip")))

    def test_archives_from_two_addresses_install_one_after_the_other(self):
        wholes = {}
        for tag in (b"A", b"B"):
            entries, data = many_files(tag)
            self.server.routes["/" + tag.decode()] = Route(data)
            wholes[tag] = dict(entries, **{"more.zip": data})
        game = self.start()
        for round in range(4):
            with self.subTest(round=round):
                self.request(game, self.server.url("/A"))
                self.request(game, self.server.url("/B"))
                ends = []
                while len(ends) < 2:
                    reports = game.step_until_downloaded(DEADLINE)
                    self.assertIsNotNone(reports, "only %r ended" % ends)
                    ends += [(r["url"][-1], r["status"]) for r in reports if r["kind"] == "complete"]
                self.assertEqual(sorted(ends), [("A", 1), ("B", 1)])
                now = tree(self.more)
                self.assertIn(now, list(wholes.values()), "More/ mixes the two archives")
                self.assertFalse(os.path.lexists(self.more + ".new"))

    def test_a_cancel_during_the_unpack_installs_nothing(self):
        entries, data = many_files(b"N", 600)
        self.server.routes["/many"] = Route(data)
        game = self.start()
        url = self.server.url("/many")
        self.request(game, url)
        self.wait_for(lambda: os.path.isdir(self.more + ".new"), "the unpack never started")
        game.ok("outgoing @cancel_download@ " + url)
        self.request(game, url)  # asked again at once: it waits for the cancelled one
        reports = game.step_until_downloaded(DEADLINE, url)
        self.assertIsNotNone(reports, "the second request never finished")
        self.assertEqual(reports[-1]["status"], 1)
        self.assertEqual(tree(self.more), dict(entries, **{"more.zip": data}))
        self.assertIn("cancelled\n", game.log(), "the first install was not stopped by its cancel")
        self.assertEqual(len(self.server.requests), 2)

    def test_quit_during_an_install_stops_it_and_keeps_the_old_content(self):
        self.server.routes["/many"] = Route(many_files(b"Q", 600)[1])
        game = self.start()
        self.request(game, self.server.url("/many"))
        self.wait_for(lambda: os.path.isdir(self.more + ".new"), "the unpack never started")
        game.proc.stdin.write(b"quit\n")
        game.proc.stdin.flush()
        self.assertEqual(game.wait_exit(timeout=5), 0)
        self.assertEqual(tree(self.more), {"startitems.pkg": b"old package", "more.zip": b"old archive"})
        self.assertFalse(os.path.lexists(self.more + ".new"))


if __name__ == "__main__":
    unittest.main()
