"""End-to-end: a headless session over the drive protocol."""
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import gameprocess
from drive import PONDARIA, Game, png_size

SEP = "\x01\x02"


class SessionTest(unittest.TestCase):
    def setUp(self):
        self.game = Game()

    def tearDown(self):
        self.game.close()

    def test_first_messages_after_start(self):
        messages = self.game.ok("messages")["messages"]
        self.assertEqual(messages[:2], [{"title": "@analytics_page@", "text": "start"},
                                        {"title": "@cmd@", "text": "hide_ad"}])
        self.assertEqual([m["title"] for m in messages[2:]], ["@download@"])  # the start scene's featured content
        self.assertEqual(self.game.ok("messages")["messages"], [])
        self.assertIn("analytics.log", self.game.files())

    def test_unknown_commands_and_bad_arguments_change_nothing(self):
        g = self.game
        g.ok("step 2")
        before = (g.ok("tree"), g.files(), g.ok("step 0"))
        g.ok("messages")
        bad = ["bogus", "", "   ", "step", "step -1", "step 1.5", "step x", "step 99999999", "advance -1",
               "advance nan", "tap 1", "tap a b", "down 1 2 3 4", "down 1 2 10", "up 1 2 x", "move inf 2", "key home", "key", "clock x",
               "clock -5", "host", "host progress u", "host complete u x", "host message 1 x hi", "host bogus",
               "shot", "tree extra", "quit now", "background 1", "messages please", "outgoing"]
        for command in bad:
            answer = g.send(command)
            self.assertIs(answer["ok"], False, command)
            self.assertIsInstance(answer["error"], str, command)
            self.assertEqual(set(answer), {"ok", "error"}, command)
        self.assertEqual((g.ok("tree"), g.files(), g.ok("step 0")), before)
        self.assertEqual(g.ok("messages")["messages"], [])

    def test_overlong_lines_are_refused_in_bounded_memory(self):
        g = self.game
        g.ok("step 1")
        peak = lambda: int(re.search(r"VmHWM:\s*(\d+) kB", open("/proc/%d/status" % g.proc.pid).read()).group(1))
        before = peak()
        for line in ["x" * (32 << 20), "tap 1 1 " * (2 << 20), "\x1b[2J" + "é" * (1 << 20)]:
            answer = g.send(line)
            self.assertIs(answer["ok"], False)
            self.assertIn("longer than 65536 bytes", answer["error"])
            self.assertLess(len(answer["error"]), 80 * 4 + 60)  # 80 bytes at most, each at worst \\xNN
            self.assertTrue(answer["error"].isprintable(), answer["error"])
        self.assertIn("'" + "y" * 80 + "'...", g.send("y" * 1000)["error"])
        self.assertLess(peak() - before, 8 << 10, "the peak grew with the line (kB)")
        g.ok("step 1")

    def test_virtual_time_and_clock(self):
        g = self.game
        self.assertEqual(g.ok("step 60")["time"], 1)
        self.assertEqual(g.ok("advance 1.5")["time"], 2.5)
        self.assertAlmostEqual(g.ok("advance 0.001")["time"], 2.5 + 1 / 60, places=6)
        g.ok("clock 5000")
        g.ok("step 120")
        g.ok("outgoing @analytics_page@ probe")
        with open(os.path.join(g.private, "analytics.log")) as f:
            lines = [json.loads(line) for line in f]
        self.assertEqual(lines[0]["time"], 1000000000)  # the start page, at the epoch given
        self.assertEqual(lines[-1], {"kind": "page", "name": "probe", "time": 5002})

    def test_background_and_foreground(self):
        g = self.game
        g.ok("step 1")
        g.ok("audio")
        self.assertEqual(g.ok("background"), {"ok": True})
        self.assertEqual(g.ok("step 30")["time"], 31 / 60)
        self.assertEqual(g.ok("foreground"), {"ok": True})
        self.assertEqual(g.ok("step 1")["time"], 32 / 60)
        ops = [r["op"] for r in g.ok("audio")["requests"]]
        self.assertIn("pause_music", ops)
        self.assertIn("resume_music", ops)
        self.assertLess(ops.index("pause_music"), ops.index("resume_music"))

    def test_recreate_keeps_the_session_going(self):
        g = self.game
        g.ok("step 1")
        tree = g.ok("tree")
        self.assertEqual(g.ok("recreate"), {"ok": True})
        g.ok("step 1")
        self.assertEqual(g.ok("tree"), tree)
        self.assertEqual(g.ok("shot " + os.path.join(g.dir, "after.png"))["width"], 800)

    def test_tree_lists_the_running_scene(self):
        self.assertIsNone(self.game.ok("tree")["scene"])  # the first scene goes on stage in the first frame
        self.game.ok("step 1")
        scene = self.game.ok("tree")["scene"]
        self.assertEqual((scene["x"], scene["y"], scene["w"], scene["h"]), (0, 0, 800, 1280))
        self.assertIsInstance(scene["type"], str)
        self.assertIsInstance(scene["children"], list)

    def test_host_reports_are_accepted(self):
        for command in ["host progress http://x/a 50", "host complete http://x/a 0", "host message 3 4 a text"]:
            self.assertEqual(self.game.ok(command), {"ok": True})

    def test_quit_exits_zero(self):
        self.assertEqual(self.game.ok("quit"), {"ok": True})
        self.assertEqual(self.game.wait_exit(), 0)

    def test_end_of_input_exits_zero(self):
        self.game.proc.stdin.close()
        self.assertEqual(self.game.wait_exit(), 0)

    def test_exit_command_ends_after_its_answer(self):
        self.assertEqual(self.game.ok("outgoing @cmd@ exit" + SEP + "rate"), {"ok": True})
        self.assertEqual(self.game.wait_exit(), 0)

    def test_outgoing_commands_write_private_files(self):
        g = self.game
        g.ok("outgoing @cmd@ submit_score" + SEP + "board.one,7")
        g.ok("outgoing @cmd@ submit_score" + SEP + "board.one,9")
        g.ok("outgoing @cmd@ openstore" + SEP + "bad/id")
        g.ok("outgoing Some title some text")
        with open(os.path.join(g.private, "leaderboard.txt")) as f:
            self.assertEqual(f.read(), "board.one\t9\nboard.one\t7\n")
        log = g.log()
        self.assertIn('openstore: refused app id "bad/id"', log)
        self.assertIn('message box "Some": "title some text"', log)


class WritableTest(unittest.TestCase):
    def test_writable_directory_is_made_at_start(self):
        base = tempfile.mkdtemp(prefix="pondaria-e2e-writable-")
        self.addCleanup(shutil.rmtree, base, True)
        writable = os.path.join(base, "not", "there")
        with Game("--writable", writable) as g:
            g.ok("step 1")
            self.assertTrue(os.path.isdir(writable))


class ShotTest(unittest.TestCase):
    def test_shot_writes_a_png_of_the_stated_size(self):
        for screen, size in [(None, (800, 1280)), ("600x1024", (600, 1024))]:
            with Game(*(["--screen", screen] if screen else [])) as g:
                g.ok("step 2")
                path = os.path.join(g.dir, "frame.png")
                answer = g.ok("shot " + path)
                self.assertEqual((answer["width"], answer["height"]), size)
                self.assertEqual(png_size(path), size)
                self.assertIs(g.send("shot " + os.path.join(g.dir, "missing", "dir", "x.png"))["ok"], False)


class StopSignalTest(unittest.TestCase):
    """SIGTERM and SIGINT end every headless mode as quit does, whatever it is doing."""

    def test_a_signal_ends_a_wait_for_a_command_and_a_long_step(self):
        for signum in (signal.SIGTERM, signal.SIGINT):
            for busy in (False, True):
                with self.subTest(signal=signum.name, busy=busy):
                    game = Game()
                    self.addCleanup(game.close)
                    game.write("step 1")
                    for _ in range(10 if busy else 0):
                        game.write("step 360000")  # 100 virtual minutes each, under way once step 1 is answered
                    game.answer()
                    game.proc.send_signal(signum)
                    self.assertEqual(game.wait_exit(), 0)

    def test_a_signal_finishes_a_recording_and_ends_its_replay(self):
        work = tempfile.mkdtemp(prefix="pondaria-e2e-signal-")
        self.addCleanup(shutil.rmtree, work, True)
        recording = os.path.join(work, "run.rec")
        game = Game("--record", recording)
        self.addCleanup(game.close)
        game.ok("advance 2")
        game.ok("tap 400 640")
        game.proc.send_signal(signal.SIGTERM)
        self.assertEqual(game.wait_exit(), 0)
        with open(recording) as f:
            lines = f.read().splitlines()
        self.assertRegex(lines[-1], r"^end \d+$", "the recording was not finished")

        # The same run told to last most of a day, stopped while it replays.
        with open(recording, "w") as f:
            f.write("\n".join(lines[:-1] + ["end 5000000"]) + "\n")
        storage = os.path.join(work, "replay")
        replay = gameprocess.start([PONDARIA, "--replay", recording, "--storage", storage],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(gameprocess.kill_session, replay.pid)
        deadline = time.monotonic() + 60
        while not os.path.isdir(storage) and time.monotonic() < deadline:  # it has begun
            time.sleep(0.05)
        replay.send_signal(signal.SIGINT)
        self.assertEqual(gameprocess.end(replay), 0)


if __name__ == "__main__":
    unittest.main()
