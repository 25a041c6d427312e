"""End-to-end: the start scene (this game's panel, the promoted games, the
featured card, paging and swiping, the featured-content request) and the
company splash that follows "Play Now"."""
import io
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zipfile
import zlib

from drive import PACKAGE, Game, desktop_only
from scenes import SEP, centre, command, find, page, scene_type, shipped_games
from testserver import Route, TestServer

CPTOOL = os.environ.get("CPTOOL", "build/tools/cptool/cptool")
DEADLINE = 30  # seconds the featured content may take to arrive
REQUEST = "/more/start.php?app=%s&scale=2&os=android&type=puzzle&version=%d"


def strip_x(game):
    """The x of the strip's first icon (the strip's own position)."""
    return find(game.ok("tree")["scene"], "CIconWithLabel")[0]["x"]


def current_dot(game):
    dots = find(game.ok("tree")["scene"], "CPageLabel")[0]["children"]
    return [d["frame"] for d in dots].index("start_point-2.png")


def clicks(game):
    """The sound effects played since the last look."""
    return [r["file"] for r in game.ok("audio")["requests"] if r["op"] == "effect"]


def card_name(game):
    card = find(game.ok("tree")["scene"], "CFeaturedItem")[0]
    return [n["text"] for n in find(card, "TtfLabel")][0]


class StartSceneTest(unittest.TestCase):
    def setUp(self):
        self.game = Game()
        self.addCleanup(self.game.close)
        self.game.ok("step 1")
        self.game.ok("messages")

    def test_layout(self):
        scene = self.game.ok("tree")["scene"]
        self.assertEqual(scene["type"], "CStartScene")
        panel = find(scene, "CStartItem")[0]
        self.assertEqual(centre(find(panel, "CMenuItemFrame")[0]), (510, 810))
        self.assertEqual(centre(find(panel, "TtfLabel", text="Pondaria")[0]), (510, 930))
        self.assertEqual(find(panel, "TtfLabel", text="Play Now")[0]["type"], "TtfLabel")
        icons = find(scene, "CIconWithLabel")
        games = shipped_games()
        self.assertEqual([(i["x"], i["y"]) for i in icons], [(120 + 136 * k, 185) for k in range(len(games))])
        self.assertEqual([find(i, "TtfLabel")[0]["text"] for i in icons], [name for name, _ in games])
        dots = find(scene, "CPageLabel")[0]["children"]
        self.assertEqual(len(dots), (len(games) + 4) // 5)
        self.assertTrue(all(centre(d)[1] == 76 for d in dots))
        self.assertEqual(centre(find(scene, "CFeaturedItem")[0]), (400, 515))
        self.assertIn(card_name(self.game), [name for name, _ in games])

    def test_back_key_only_clicks(self):
        g = self.game
        g.ok("audio")
        g.ok("key back")
        g.ok("step 2")
        self.assertEqual(scene_type(g), "CStartScene")
        self.assertEqual(g.ok("messages")["messages"], [])
        self.assertEqual(clicks(g), ["ButtonClick.wav"])

    def test_tapped_games_open_their_store_page(self):
        g = self.game
        games = shipped_games()
        for x, number in [(120, 1), (120 + 136 * 3 + 50, 4)]:
            g.ok("tap %d 185" % x)
            appid = games[number - 1][1]
            self.assertEqual(g.ok("messages")["messages"], [
                command("openstore" + SEP + appid),
                {"title": "@analytics_event@", "text": "StartGame,%d,%s" % (number, appid)}])
        # A touch that began outside the icon window, or strayed 20 units, opens nothing.
        for moves in [["down 750 185", "up 664 185"], ["down 120 185", "move 135 200", "up 120 185"]]:
            for m in moves:
                g.ok(m)
            self.assertEqual(g.ok("messages")["messages"], [], moves)
        self.assertEqual(strip_x(g), 120)

    def test_featured_card_opens_its_store_page(self):
        g = self.game
        appid = dict(shipped_games())[card_name(g)]
        g.ok("audio")
        g.ok("tap 400 515")
        self.assertEqual(g.ok("messages")["messages"], [
            command("openstore" + SEP + appid), {"title": "@analytics_event@", "text": "StartGame,0," + appid}])
        self.assertEqual(clicks(g), ["ButtonClick.wav"])

    @desktop_only("the page's store tab is tested in tests/web")
    def test_the_featured_card_opens_the_store_address_or_says_there_is_none(self):
        appid = dict(shipped_games())[card_name(self.game)]
        for flags, opened in [((), None), (("--store-url", "https://shop.test/{id}"), "https://shop.test/" + appid)]:
            with Game(*flags) as g:
                g.ok("step 1")
                g.ok("tap 400 515")
                log = g.log()
                self.assertEqual('message box "Store"' in log, opened is None, flags)
                self.assertEqual("openstore: " + opened in log if opened else "openstore: " in log, bool(opened))

    def test_pages_and_card_change_every_ten_seconds(self):
        g = self.game
        names = [card_name(g)]
        pages = [(strip_x(g), current_dot(g))]
        for _ in range(2):
            g.ok("advance 9.5")
            self.assertEqual((strip_x(g), current_dot(g)), pages[-1], "before the ten seconds")
            g.ok("advance 0.5")
            names.append(card_name(g))
            pages.append((strip_x(g), current_dot(g)))
        self.assertEqual(pages, [(120, 0), (-560, 1), (120, 0)], "from the last page back to the first")
        order = [name for name, _ in shipped_games()]
        at = order.index(names[0])
        self.assertEqual(names, [order[(at + k) % len(order)] for k in range(3)])

    def test_swipe_changes_the_page_and_stops_the_paging(self):
        g = self.game
        for m in ["down 600 185", "move 500 190", "move 300 190"]:
            g.ok(m)
        self.assertEqual(strip_x(g), 120 - 300, "the strip follows the finger")
        g.ok("up 300 190")
        self.assertEqual((strip_x(g), current_dot(g)), (-560, 1))
        self.assertEqual(g.ok("messages")["messages"], [])
        # Swiping on at the last page, or coming back nearer than 20, snaps back.
        for moves in [["down 300 185", "move 100 185", "up 100 185"],
                      ["down 300 185", "move 500 185", "move 310 185", "up 310 185"]]:
            for m in moves:
                g.ok(m)
            self.assertEqual((strip_x(g), current_dot(g)), (-560, 1), moves)
        name = card_name(g)
        g.ok("advance 10.1")
        self.assertEqual((strip_x(g), current_dot(g)), (-560, 1), "no more automatic paging")
        self.assertNotEqual(card_name(g), name, "the card keeps cycling")
        for m in ["down 300 185", "move 400 185", "up 400 185"]:
            g.ok(m)
        self.assertEqual((strip_x(g), current_dot(g)), (120, 0))


class SplashTest(unittest.TestCase):
    def test_play_now_leads_through_the_splash_to_the_main_menu(self):
        with Game() as g:
            g.ok("step 1")
            g.ok("messages")
            g.ok("audio")
            start = g.ok("tap 510 810") and g.ok("step 0")["time"]
            self.assertEqual(g.ok("messages")["messages"], [page("company"), command("hide_ad")])
            arrived = None
            while arrived is None:  # the frame the splash picture arrives in
                t = g.ok("step 1")["time"]
                self.assertEqual(scene_type(g), "CCompanyScene")
                if find(g.ok("tree")["scene"], "Sprite", frame="company.png"):
                    arrived = t
                self.assertLess(t, start + 5, "the splash picture never came")
            scene = g.ok("tree")["scene"]
            company = find(scene, "Sprite", frame="company.png")[0]
            self.assertEqual(centre(company), (400, 640))
            self.assertLess(company["opacity"], 10, "it fades in")
            self.assertEqual(centre(find(scene, "CProgressBar")[0]), (400, 50))
            g.ok("key back")
            self.assertEqual(g.ok("messages")["messages"], [], "the back key does nothing")
            changed = None
            while changed is None:
                t = g.ok("step 1")["time"]
                if scene_type(g) == "CMainScene":
                    changed = t
                self.assertLess(t, start + 5, "the main menu never came")
            self.assertGreaterEqual(changed, arrived + 1.3 - 1 / 60)  # the fade may take its first frame at once
            self.assertLess(changed, arrived + 1.3 + 0.1)
            g.ok("advance 2")
            self.assertEqual(g.ok("messages")["messages"], [page("main"), command("hide_ad")])
            self.assertEqual([r for r in g.ok("audio")["requests"] if r["op"] == "music"],
                             [{"op": "music", "file": "background.mp3"}])


def png(width, height, rgba):
    """A plain RGBA picture of one colour."""
    row = b"\x00" + bytes(rgba) * width
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


@desktop_only("the page fetches the featured content from its own server, not the test's")
class FeaturedContentTest(unittest.TestCase):
    """The request at launch, and what a downloaded package changes on the next launch."""

    def setUp(self):
        self.server = TestServer()
        self.addCleanup(self.server.close)
        self.storage = tempfile.mkdtemp(prefix="pondaria-e2e-featured-")
        self.addCleanup(shutil.rmtree, self.storage, True)
        self.work = tempfile.mkdtemp(prefix="pondaria-e2e-pkg-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def package(self, zzz, icons):
        """A sealed "startitems.pkg" of the text and the named pictures, zipped as "more.zip"."""
        paths = []
        for name, data in [("zzz.txt", zzz.encode())] + [(n, png(128, 128, (40, 160, 90, 255))) for n in icons]:
            paths.append(os.path.join(self.work, name))
            with open(paths[-1], "wb") as f:
                f.write(data)
        pkg = os.path.join(self.work, "startitems.pkg")
        subprocess.run([CPTOOL, "pack", pkg] + paths, check=True, timeout=60)
        with open(pkg, "rb") as f:
            return self.zipped(f.read())

    @staticmethod
    def zipped(startitems):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w") as z:
            z.writestr("startitems.pkg", startitems)
        return out.getvalue()

    def launch(self):
        game = Game("--featured-url", self.server.base, storage=self.storage)
        self.addCleanup(game.close)
        game.ok("step 1")
        return game

    def wait_for_download(self, game, url):
        reports = game.step_until_downloaded(DEADLINE, url)
        if reports is None:
            self.fail("the featured content never arrived")
        return next(r["status"] for r in reports if r["kind"] == "complete" and r["url"] == url)

    def test_request_is_made_once_at_launch(self):
        game = self.launch()
        url = REQUEST % (PACKAGE, 0)
        self.assertEqual([m for m in game.ok("messages")["messages"] if m["title"] == "@download@"],
                         [{"title": "@download@",
                           "text": url + "," + os.path.join(game.private, "More", "more.zip")}])
        self.assertEqual(self.wait_for_download(game, url), 0)  # nothing served there
        self.assertEqual(self.server.requests, [url])

    def test_downloaded_games_appear_on_the_next_launch(self):
        zzz = ("Info {\nversion=7\n}\nGames {\n"
               "icon=a.png, name=Alder Bay, info=A new game, appid=example.new.alder\n"
               "icon=me.png, name=Ourselves, info=Never shown, appid=%s\n"
               "icon=b.png, name=Birch\\nRun, info=Another one, appid=example.new.birch\n}\n" % PACKAGE)
        self.server.routes["/more/start.php"] = Route(self.package(zzz, ["a.png", "b.png", "me.png"]))
        first = self.launch()
        shipped = [find(i, "TtfLabel")[0]["text"] for i in find(first.ok("tree")["scene"], "CIconWithLabel")]
        self.assertEqual(shipped, [name for name, _ in shipped_games()], "the running scene does not change")
        self.assertEqual(self.wait_for_download(first, REQUEST % (PACKAGE, 0)), 1)
        first.close()

        second = self.launch()
        scene = second.ok("tree")["scene"]
        self.assertEqual([find(i, "TtfLabel")[0]["text"] for i in find(scene, "CIconWithLabel")],
                         ["Alder Bay", "Birch\nRun"], "this game's own id is never promoted")
        self.assertIn(card_name(second), ["Alder Bay", "Birch Run"])
        self.assertEqual(len(find(scene, "CPageLabel")[0]["children"]), 1)
        self.assertEqual(self.wait_for_download(second, REQUEST % (PACKAGE, 7)), 1)
        second.ok("tap 256 185")
        self.assertEqual(second.ok("messages")["messages"][-2:], [
            command("openstore" + SEP + "example.new.birch"),
            {"title": "@analytics_event@", "text": "StartGame,2,example.new.birch"}])

    def test_unusable_downloads_leave_the_shipped_list(self):
        only_me = "Info {\nversion=3\n}\nGames {\nicon=me.png, name=Me, info=Me, appid=%s\n}\n" % PACKAGE
        # A package that was read reports its version even when the shipped list stands.
        cases = [("damaged", self.zipped(b"not a package at all, just bytes"), 0),
                 ("nothing left to show", self.package(only_me, ["me.png"]), 3)]
        for what, body, version in cases:
            with self.subTest(what):
                shutil.rmtree(self.storage, True)
                self.server.routes["/more/start.php"] = Route(body)
                first = self.launch()
                self.assertEqual(self.wait_for_download(first, REQUEST % (PACKAGE, 0)), 1)
                first.close()  # one game to a storage folder
                again = self.launch()
                names = [find(i, "TtfLabel")[0]["text"] for i in find(again.ok("tree")["scene"], "CIconWithLabel")]
                self.assertEqual(names, [name for name, _ in shipped_games()])
                self.assertEqual(len(find(again.ok("tree")["scene"], "CPageLabel")), 1)
                requested = [m["text"] for m in again.ok("messages")["messages"] if m["title"] == "@download@"]
                self.assertEqual([r.split(",")[0] for r in requested], [REQUEST % (PACKAGE, version)])
                again.close()


if __name__ == "__main__":
    unittest.main()
