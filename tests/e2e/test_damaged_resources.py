"""Every shipped resource damaged in turn (cut to half; bytes flipped in the
stored file; bytes flipped in the plaintext and sealed again, so the parsers
behind the envelope get them), and a damaged downloaded package: the scripted
run plays through each with no crash, no hang and no sanitizer report. And
what a missing file leaves out: a picture, a sheet's frames, the identifiers."""
import concurrent.futures
import os
import random
import shutil
import subprocess
import tempfile
import unittest

import test_tap_game as tap_game
from drive import PACKAGE, PONDARIA, DriveError, Game
from playthrough import SANITIZER_MARKS, end, scripted_run
from scenes import SEP, find, shipped_games, to_main_menu
from test_start_and_splash import png

CPTOOL = os.environ.get("CPTOOL", "build/tools/cptool/cptool")
RESOURCES = os.environ.get("RESOURCES") or os.path.join(os.path.dirname(PONDARIA), "..", "..", "Resources")
JOBS = max(1, min(8, (os.cpu_count() or 2)))


def sealed(name):
    return name.endswith(".cpt") or name.endswith(".pkg")


def flipped(data, seed):
    """`data` with about one byte in 200 (at least four) changed, the same way for the same seed."""
    rng = random.Random(seed)
    out = bytearray(data)
    for i in rng.sample(range(len(out)), min(len(out), max(4, len(out) // 200))):
        out[i] ^= rng.randrange(1, 256)
    return bytes(out)


def cptool(*args):
    subprocess.run([CPTOOL] + list(args), check=True, stdout=subprocess.DEVNULL, timeout=60)


def damages(path, work):
    """(what, bytes) of every damage tried on the resource at `path`."""
    name = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    yield "cut to half", data[:len(data) // 2]
    yield "flipped", flipped(data, name)
    if sealed(name):
        plain, resealed = os.path.join(work, name + ".plain"), os.path.join(work, name + ".sealed")
        cptool("open", path, plain)
        with open(plain, "rb") as f:
            damaged = flipped(f.read(), name + " inside")
        with open(plain, "wb") as f:
            f.write(damaged)
        cptool("seal", plain, resealed)
        with open(resealed, "rb") as f:
            yield "flipped inside", f.read()


def check_run(game):
    """Plays the scripted run; returns (scenes seen, problem or None)."""
    try:
        seen = scripted_run(game)
    except DriveError as e:  # a crash or a hang
        return [], str(e)[:2000]
    status, log = end(game)
    marks = [m for m in SANITIZER_MARKS if m in log]
    if status != 0 or marks:
        return seen, "exit status %s, %s" % (status, marks)
    return seen, None


class DamagedResourcesTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="pondaria-damage-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.names = sorted(os.listdir(RESOURCES))

    def resources_with(self, name, data, tag):
        """A resources directory of links to the shipped files, `name` replaced by `data`."""
        d = os.path.join(self.work, tag)
        os.makedirs(d)
        for other in self.names:
            if other != name:
                os.symlink(os.path.abspath(os.path.join(RESOURCES, other)), os.path.join(d, other))
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
        return d

    def play(self, case):
        name, what, directory = case
        game = Game("--resources", directory)
        try:
            return case, check_run(game)
        finally:
            game.close()

    def test_the_shipped_resources_play_every_scene(self):
        game = Game()
        self.addCleanup(game.close)
        seen, problem = check_run(game)
        self.assertIsNone(problem)
        for scene in ("CStartScene", "CMainScene", "CModeScene", "CPlayScene1", "CPlayScene2", "left"):
            self.assertIn(scene, seen, "the scripted run no longer reaches %s: %s" % (scene, seen))

    def test_every_resource_damaged(self):
        cases = []
        for name in self.names:
            for i, (what, data) in enumerate(damages(os.path.join(RESOURCES, name), self.work)):
                cases.append((name, what, self.resources_with(name, data, "%s.%d" % (name, i))))
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            results = list(pool.map(self.play, cases))
        failures = ["%s %s: %s" % (name, what, problem) for (name, what, _), (_, problem) in results if problem]
        for f in failures: print(f[:300])
        print("damage: %d files x damages = %d runs, %d failed" % (len(self.names), len(cases), len(failures)))
        self.assertEqual(failures, [])

    def test_a_damaged_downloaded_package_never_hides_the_shipped_list(self):
        zzz = "Info {\nversion=4\n}\nGames {\nicon=a.png, name=Alder Bay, info=New, appid=example.new.alder\n}\n"
        parts = []
        for name, data in (("zzz.txt", zzz.encode()), ("a.png", png(128, 128, (40, 160, 90, 255)))):
            parts.append(os.path.join(self.work, name))
            with open(parts[-1], "wb") as f:
                f.write(data)
        package = os.path.join(self.work, "startitems.pkg")
        cptool("pack", package, *parts)
        shipped = [name for name, _ in shipped_games()]
        for what, data in damages(package, self.work):
            with self.subTest(what):
                game = Game()
                self.addCleanup(game.close)
                os.makedirs(os.path.join(game.private, "More"))
                with open(os.path.join(game.private, "More", "startitems.pkg"), "wb") as f:
                    f.write(data)
                game.ok("step 1")
                names = [find(i, "TtfLabel")[0]["text"] for i in find(game.ok("tree")["scene"], "CIconWithLabel")]
                self.assertIn(names, (shipped, ["Alder Bay"]))
                _, problem = check_run(game)
                self.assertIsNone(problem)


class MissingFilesFailSilentlyTest(unittest.TestCase):
    """What a missing file leaves out, and that the game goes on without it."""

    def launch(self, missing):
        work = tempfile.mkdtemp(prefix="pondaria-missing-")
        self.addCleanup(shutil.rmtree, work, True)
        resources = os.path.join(work, "resources")
        os.makedirs(resources)
        for name in os.listdir(RESOURCES):
            if name != missing:
                os.symlink(os.path.abspath(os.path.join(RESOURCES, name)), os.path.join(resources, name))
        os.makedirs(os.path.join(work, "storage", PACKAGE))
        with open(os.path.join(work, "storage", PACKAGE, "save.dat"), "wb") as f:
            f.write(tap_game.save_file())   # the first-play hint already seen
        game = Game("--resources", resources, storage=os.path.join(work, "storage"))
        self.addCleanup(game.close)
        return game

    def test_a_missing_picture_shows_nothing(self):
        game = self.launch("bg1.png.cpt")
        to_main_menu(game)
        scene = game.ok("tree")["scene"]
        self.assertEqual(find(scene, file="bg1.png.cpt"), [])
        self.assertTrue(find(scene, frame="Play1.png"), "the rest of the menu stands")

    def test_a_missing_sheet_leaves_its_frames_out(self):
        game = self.launch("game2.plist.cpt")
        to_main_menu(game)
        scene = game.ok("tree")["scene"]
        self.assertEqual(find(scene, frame="Play1.png") + find(scene, frame="Pondaria.png"), [])
        self.assertEqual(find(scene, file="bg1.png.cpt")[0]["w"], 800, "the pictures outside the sheet stand")

    def test_a_missing_la_txt_gives_empty_identifiers(self):
        game = self.launch("la.txt.cpt")
        tap_game.to_tap_game(game)
        first = tap_game.frogs(game.ok("tree")["scene"])[0]
        game.ok("tap %g %g" % first)
        game.ok("step 7")
        frog = tap_game.frogs(game.ok("tree")["scene"])[0]
        wrong = next((x, y) for f, x, y in tap_game.tiles(game.ok("tree")["scene"])
                     if f == "frog-failed.png" and abs(y - frog[1]) < 1)
        game.ok("tap %g %g" % wrong)
        game.ok("advance 1")
        scores = [m["text"] for m in game.ok("messages")["messages"] if m["text"].startswith("submit_score")]
        self.assertEqual(scores, ["submit_score" + SEP + ",1"], "the score goes to an empty leaderboard id")


if __name__ == "__main__":
    unittest.main()
