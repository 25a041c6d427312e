"""Recordings and the private folder as an attacker leaves them: a recording
that names anything outside its folder is refused before it runs, a replay
leaves nothing behind, files that are not regular files never block the game
nor are written through, and one storage folder serves one game."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

import gameprocess
from drive import PACKAGE, PONDARIA, Game, desktop_only

SEP = "\x01\x02"
RUN_TIMEOUT = 60
HEAD = "pondaria-recording 1\nscreen 800x1280\npackage %s\nepoch 1000000000\n" % PACKAGE


def tree(root):
    """Every path under `root` with its kind and bytes (links as their target)."""
    out = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                out[path] = ("link", os.readlink(path))
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    out[path] = ("file", f.read())
            else:
                out[path] = ("other", None)
    return out


@desktop_only("the page's replays have browser tests of their own")
class HostileRecordingTest(unittest.TestCase):
    def setUp(self):
        # Three folders deep, so "../../.." stays inside what the test watches.
        self.root = tempfile.mkdtemp(prefix="pondaria-hostile-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.here = os.path.join(self.root, "a", "b", "c")
        os.makedirs(self.here)

    def write(self, text):
        with open(os.path.join(self.here, "run.rec"), "w") as f:
            f.write(text)

    def replay(self, text, *flags):
        self.write(text)
        path = os.path.join(self.here, "run.rec")
        return gameprocess.run([PONDARIA, "--headless", "--replay", path] + list(flags), RUN_TIMEOUT,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def test_a_recording_naming_anything_outside_its_folder_is_refused_before_it_runs(self):
        cases = [
            ("pondaria-recording 1\nscreen 800x1280\npackage ../../../x\nfile x.txt 41\n@1\nend 1\n", 3),
            ("pondaria-recording 1\nscreen 800x1280\npackage org.x\nfile ..%2F..%2Fx.txt 41\nend 1\n", 4),
            (HEAD + "@1 put ../../../planted.txt 41\nend 2\n", 5),
            (HEAD + "@1 put More/../../../planted.txt 41\nend 2\n", 5),
            (HEAD + "@1 put %2Ftmp%2Fplanted.txt 41\nend 2\n", 5),
        ]
        for text, line in cases:
            with self.subTest(text.splitlines()[line - 1]):
                self.write(text)
                before = tree(self.root)
                run = self.replay(text)
                self.assertEqual(run.returncode, 1)
                self.assertIn("run.rec:%d: " % line, run.stderr.decode())
                after = tree(self.root)
                self.assertEqual(after, before, "nothing is written anywhere")

    def test_a_replay_plays_in_a_folder_of_its_own_that_goes_when_it_ends(self):
        run = self.replay(HEAD + "@1 put More/empty.txt \n@30\nend 30\n")
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        said = [line for line in run.stderr.decode().splitlines() if "replaying into " in line]
        self.assertEqual(len(said), 1)
        self.assertFalse(os.path.exists(said[0].split("replaying into ")[1]))

    def test_a_recorded_empty_file_replays(self):
        storage = os.path.join(self.root, "storage")
        run = self.replay(HEAD + "@1 put More/empty.txt \n@2 put More/pics/a.png 00ff\n@30\nend 30\n",
                          "--storage", storage)
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        private = os.path.join(storage, PACKAGE)
        self.assertEqual(os.path.getsize(os.path.join(private, "More", "empty.txt")), 0)
        with open(os.path.join(private, "More", "pics", "a.png"), "rb") as f:
            self.assertEqual(f.read(), b"\x00\xff")


@desktop_only("FIFOs, links and processes are the desktop's")
class HostilePrivateFolderTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="pondaria-hostile-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.storage = os.path.join(self.root, "storage")
        self.private = os.path.join(self.storage, PACKAGE)
        os.makedirs(self.private)

    def path(self, name):
        return os.path.join(self.private, name)

    def game(self, *flags):
        game = Game(*flags, storage=self.storage)
        self.addCleanup(game.close)
        return game

    def test_fifos_in_the_files_places_never_block_and_are_replaced(self):
        for name in ("save.dat", "options.dat", "analytics.log", "leaderboard.txt"):
            os.mkfifo(self.path(name))
        game = self.game()
        game.ok("step 5")
        game.ok("tap 400 300")  # "Play Now"
        game.ok("advance 3")
        game.ok("outgoing @cmd@ submit_score" + SEP + "board.one,7")
        game.ok("step 1")
        for name in ("analytics.log", "leaderboard.txt"):
            self.assertTrue(stat.S_ISREG(os.lstat(self.path(name)).st_mode), name + " is a file again")
        self.assertIn("save.dat: not a regular file, read as damaged", game.log())

    def test_a_link_in_a_files_place_is_never_written_through(self):
        outside = os.path.join(self.root, "outside.txt")
        with open(outside, "w") as f:
            f.write("not the game's")
        for name in ("analytics.log", "leaderboard.txt"):
            os.symlink(outside, self.path(name))
        game = self.game()
        game.ok("step 5")
        game.ok("outgoing @cmd@ submit_score" + SEP + "board.one,7")
        game.ok("step 1")
        with open(outside) as f:
            self.assertEqual(f.read(), "not the game's")
        for name in ("analytics.log", "leaderboard.txt"):
            self.assertFalse(os.path.islink(self.path(name)), name)

    def test_a_huge_leaderboard_file_reads_as_damaged_and_is_replaced(self):
        with open(self.path("leaderboard.txt"), "wb") as f:
            f.truncate(300 << 20)  # sparse: costs no disk
        game = self.game()
        game.ok("outgoing @cmd@ submit_score" + SEP + "board.one,7")
        with open(self.path("leaderboard.txt")) as f:
            self.assertEqual(f.read(), "board.one\t7\n")

    def test_a_config_file_that_is_a_fifo_is_refused_at_once(self):
        fifo = os.path.join(self.root, "pondaria.conf")
        os.mkfifo(fifo)
        run = gameprocess.run([PONDARIA, "--headless", "--config", fifo], RUN_TIMEOUT,
                              stderr=subprocess.PIPE)
        self.assertEqual(run.returncode, 2)
        self.assertIn("not a regular file", run.stderr.decode())

    def test_a_second_game_on_the_same_storage_folder_is_refused(self):
        first = self.game()
        first.ok("step 1")
        second = gameprocess.run([PONDARIA, "--headless", "--storage", self.storage, "--package", PACKAGE],
                                 RUN_TIMEOUT, stderr=subprocess.PIPE)
        self.assertEqual(second.returncode, 1)
        self.assertIn("another game is playing from the storage folder", second.stderr.decode())
        first.ok("step 1")

    def test_the_tidy_keeps_content_that_only_looks_temporary(self):
        content = {"More/pics/photo.tmp2024-01": b"photo", "More/report.part-2024ab": b"report"}
        for name, data in content.items():
            os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
            with open(self.path(name), "wb") as f:
                f.write(data)
        with open(self.path("save.dat.tmp99-1"), "wb") as f:
            f.write(b"stray")
        self.game().ok("step 1")
        for name, data in content.items():
            with open(self.path(name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        self.assertFalse(os.path.exists(self.path("save.dat.tmp99-1")))


if __name__ == "__main__":
    unittest.main()
