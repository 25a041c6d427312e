"""Record and replay: a run recorded headless, in a driven window or in a
window at real speed replays headless to the same tree, messages, files and
screenshot."""
import io
import json
import os
import random
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import zipfile

import gameprocess
from drive import PACKAGE, PONDARIA, Game
from testserver import Route, TestServer

SEP = "\x01\x02"
STARTUP_TIMEOUT = 60  # seconds, generous for a loaded machine

# Inputs of every kind a recording keeps, spread over a few seconds of play.
SCRIPT = [
    "step 30", "tap 400 640", "advance 2", "down 100 200", "move 300 400", "up 300 400", "step 10",
    "key back", "step 5", "key menu", "background", "step 20", "foreground", "recreate", "step 3",
    "host message 1 2 a text with  spaces %20 \u00e9", "host progress /x.zip 40", "host complete /x.zip 0",
    "outgoing submit_score 1" + SEP + "42", "clock 1200000000", "advance 3", "tap 400 300", "advance 1",
]


def read(path):
    """The bytes of `path`, empty when it does not exist yet."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def final_state(game, shot):
    """What a run ends in: tree, outgoing messages, the private files with
    their bytes, and a screenshot's bytes."""
    state = {"tree": game.ok("tree"), "messages": game.ok("messages"), "files": game.ok("files")}
    for f in state["files"]["files"]:
        state[f["path"]] = read(os.path.join(game.private, f["path"]))
    game.ok("shot " + shot)
    state["shot"] = read(shot)
    return state


def replay(recording, workdir, storage, *flags):
    """Replays `recording` headless with --drive in `storage` (the recorded
    run's own, emptied, as the messages name its paths) and returns its final state."""
    shutil.rmtree(storage)
    game = Game("--replay", recording, *flags, storage=storage)
    try:
        return final_state(game, os.path.join(workdir, "replay.png"))
    finally:
        game.close()


class RecordReplayTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="pondaria-replay-")
        self.recording = os.path.join(self.dir, "run.rec")

    def assertSameState(self, played, recorded):
        self.assertEqual(sorted(played), sorted(recorded))
        for key in recorded:
            self.assertTrue(played[key] == recorded[key], "the replay's %s differs" % key)

    def record_driven(self, windowed, *flags):
        game = Game("--record", self.recording, "--screen", "400x640", *flags, windowed=windowed)
        self.addCleanup(game.close)
        for command in SCRIPT:
            game.ok(command)
        state = final_state(game, os.path.join(self.dir, "recorded.png"))
        game.ok("quit")
        game.wait_exit()
        return state, game.storage

    def test_headless_run_replays_byte_for_byte(self):
        recorded, storage = self.record_driven(windowed=False)
        self.assertTrue(recorded["files"]["files"])
        self.assertSameState(replay(self.recording, self.dir, storage), recorded)

    def test_drawing_every_frame_or_only_changed_ones_makes_the_same_run(self):
        # Which frames are drawn is no part of the game: the same inputs record
        # the same file and replay to the same end either way.
        drawn, drawn_storage = self.record_driven(False, "--draw-every-frame")
        drawn_recording = read(self.recording)
        skipped, storage = self.record_driven(False)
        self.assertEqual(read(self.recording), drawn_recording)
        # The messages name each run's own storage.
        drawn["messages"] = json.loads(json.dumps(drawn["messages"]).replace(drawn_storage, storage))
        self.assertSameState(skipped, drawn)
        self.assertSameState(replay(self.recording, self.dir, storage, "--draw-every-frame"), drawn)
        self.assertSameState(replay(self.recording, self.dir, storage), drawn)

    def test_a_download_replays_with_the_files_it_left(self):
        server = TestServer()
        self.addCleanup(server.close)
        archive = io.BytesIO()
        with zipfile.ZipFile(archive, "w") as z:
            z.writestr("startitems.pkg", b"the featured package's bytes")
        server.routes["/more/start.php"] = Route(archive.getvalue())
        game = Game("--record", self.recording, "--featured-url", server.base)
        self.addCleanup(game.close)
        self.assertIsNotNone(game.step_until_downloaded(STARTUP_TIMEOUT), "the download never ended")
        game.ok("advance 1")
        recorded = final_state(game, os.path.join(self.dir, "recorded.png"))
        self.assertIn("More/startitems.pkg", recorded)
        game.ok("quit")
        game.wait_exit()
        self.assertSameState(replay(self.recording, self.dir, game.storage), recorded)

    def test_random_runs_with_downloads_replay_to_the_same_end(self):
        # Archives of random entries, empty ones among them, and a second
        # download still arriving when the first one's files are recorded.
        server = TestServer()
        self.addCleanup(server.close)
        names = ["startitems.pkg", "empty.txt", "pics/a.png", "pics/deep/b.bin", "notes.txt"]
        for seed in range(3):
            with self.subTest(seed=seed):
                rng = random.Random(seed)
                archive = io.BytesIO()
                with zipfile.ZipFile(archive, "w") as z:
                    for name in rng.sample(names, rng.randint(1, len(names))):
                        z.writestr(name, bytes(rng.randrange(256) for _ in range(rng.choice([0, 0, 1, 64]))))
                server.routes["/more/start.php"] = Route(archive.getvalue())
                server.routes["/extra.bin"] = Route(bytes(rng.randrange(256) for _ in range(4096)), trickle=True)
                game = Game("--record", self.recording, "--featured-url", server.base)
                self.addCleanup(game.close)
                game.ok("outgoing @download@ /extra.bin," + os.path.join(game.private, "More", "extra.bin"))
                ended = set()
                while len(ended) < 2:
                    reports = game.step_until_downloaded(STARTUP_TIMEOUT)
                    self.assertIsNotNone(reports, "a download never ended")
                    ended |= {r["url"].split("?")[0] for r in reports if r["kind"] == "complete"}
                game.ok("advance %d" % rng.randint(1, 3))
                recorded = final_state(game, os.path.join(self.dir, "recorded.png"))
                game.ok("quit")
                game.wait_exit()
                self.assertSameState(replay(self.recording, self.dir, game.storage), recorded)

    def test_replay_starts_from_the_recorded_files(self):
        # A second run over the first one's files: its replay, in a fresh
        # directory, must start from the same save and options.
        game = Game("--screen", "400x640")
        storage = game.storage
        for command in SCRIPT[:6]:
            game.ok(command)
        game.ok("quit")
        game.wait_exit()
        second = Game("--record", self.recording, "--screen", "400x640", storage=storage)
        self.addCleanup(second.close)
        second.ok("advance 2")
        recorded = final_state(second, os.path.join(self.dir, "b.png"))
        second.ok("quit")
        second.wait_exit()
        self.assertSameState(replay(self.recording, self.dir, storage), recorded)

    def test_a_bad_recording_is_refused(self):
        bad = os.path.join(self.dir, "bad.rec")
        for text in ("not a recording\n", "pondaria-recording 1\nscreen 8x8\npackage p\n@3 warp 9\n",
                     "pondaria-recording 1\nscreen 8x8\npackage p\nend 10000000000\n"):
            with open(bad, "w") as f:
                f.write(text)
            run = gameprocess.run([PONDARIA, "--replay", bad, "--storage", self.dir], STARTUP_TIMEOUT,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            self.assertEqual(run.returncode, 1)
            self.assertIn(b"pondaria: ", run.stderr)

    @unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X display (run under xvfb-run)")
    def test_driven_window_replays_headless(self):
        recorded, storage = self.record_driven(windowed=True)
        played = replay(self.recording, self.dir, storage)
        # The window draws through its own renderer, so its pixels are not the
        # offscreen ones: the replay's shot must be that of the same run headless.
        headless, _ = self.record_driven(windowed=False)
        self.assertTrue(played.pop("shot") == headless["shot"], "the replay's shot differs from the run headless")
        recorded.pop("shot")
        self.assertSameState(played, recorded)

    @unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X display (run under xvfb-run)")
    def test_window_at_real_speed_replays_headless(self):
        env = dict(os.environ, XDG_CONFIG_HOME=self.dir, XDG_DATA_HOME=self.dir)
        storage = os.path.join(self.dir, "window")
        private = os.path.join(storage, PACKAGE)
        err_path = os.path.join(self.dir, "stderr.txt")
        with open(err_path, "wb") as err:
            proc = gameprocess.start([PONDARIA, "--record", self.recording, "--screen", "400x640", "--storage", storage,
                                      "--package", PACKAGE], env=env, stdout=subprocess.DEVNULL, stderr=err)
        self.addCleanup(gameprocess.kill_session, proc.pid)
        # Two seconds of frames at the display's pace, seen in the recording's progress lines.
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while b"@120\n" not in read(self.recording) and time.monotonic() < deadline:
            time.sleep(0.05)
        proc.send_signal(signal.SIGTERM)
        status = gameprocess.end(proc)
        self.assertEqual(status, 0, read(err_path).decode())
        window_files = {}
        for root, _, names in os.walk(private):
            for name in names:
                path = os.path.join(root, name)
                window_files[os.path.relpath(path, private)] = read(path)
        self.assertTrue(window_files)
        played = replay(self.recording, self.dir, storage)
        self.assertEqual({f["path"]: played[f["path"]] for f in played["files"]["files"]}, window_files)


if __name__ == "__main__":
    unittest.main()
