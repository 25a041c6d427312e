"""End-to-end under a virtual X display: the windowed program starts, shows
frames and leaves on the game's "exit" command, and nothing of it stays
after it ends, a message box open or not."""
import os
import signal
import subprocess
import tempfile
import time
import unittest

import gameprocess
from drive import PONDARIA, Game, png_size
from xwindow import press_close_button

SEP = "\x01\x02"
STARTUP_TIMEOUT = 60  # seconds, generous for a loaded machine


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X display (run under xvfb-run)")
class WindowTest(unittest.TestCase):
    def test_window_shows_a_frame_and_leaves_on_exit(self):
        game = Game("--screen", "400x640", windowed=True)
        self.addCleanup(game.close)
        game.ok("step 5")
        shot = os.path.join(game.dir, "window.png")
        self.assertEqual(game.ok("shot " + shot), {"ok": True, "width": 400, "height": 640})
        self.assertEqual(png_size(shot), (400, 640))
        self.assertEqual(game.ok("outgoing @cmd@ exit" + SEP + "rate"), {"ok": True})
        self.assertEqual(game.wait_exit(), 0)

    def test_window_runs_in_real_time_until_stopped(self):
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
            log = os.path.join(home, "pondaria", "org.pondaria.game", "analytics.log")
            err_path = os.path.join(home, "stderr.txt")
            with open(err_path, "wb") as err:
                proc = gameprocess.start([PONDARIA, "--screen", "400x640"], env=env,
                                         stdout=subprocess.DEVNULL, stderr=err)
            self.addCleanup(gameprocess.kill_session, proc.pid)
            # The start page's analytics line shows the game is running its frames.
            deadline = time.monotonic() + STARTUP_TIMEOUT
            while not os.path.exists(log) and proc.poll() is None and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(os.path.exists(log), "the game did not start")
            self.assertIsNone(proc.poll(), "the window closed by itself")
            proc.send_signal(signal.SIGTERM)
            status = gameprocess.end(proc)
            with open(err_path, "rb") as err:
                self.assertEqual(status, 0, err.read().decode())

    def test_an_open_message_box_ends_with_the_game(self):
        endings = {"quit": lambda game: game.ok("quit"),
                   "SIGTERM": lambda game: game.proc.send_signal(signal.SIGTERM),
                   "end of input": Game.end_input}
        for name, ending in endings.items():
            with self.subTest(name):
                game = Game("--screen", "400x640", windowed=True)
                self.addCleanup(game.close)
                game.ok("outgoing Notice a plain box, which nobody closes")
                game.ok("step 5")
                self.assertIn({"title": "Notice", "text": "a plain box, which nobody closes"},
                              game.ok("messages")["messages"])
                ending(game)
                self.assertEqual(game.wait_exit(), 0)
                game.close()  # fails when a process of the run is left

    def test_the_close_button_ends_a_driven_window_and_one_at_real_speed(self):
        game = Game("--screen", "400x640", windowed=True)
        self.addCleanup(game.close)
        game.ok("outgoing Notice a plain box")
        game.ok("step 5")  # then it waits for a command
        press_close_button(self.window_of(game.proc))
        self.assertEqual(game.wait_exit(), 0)
        game.close()

        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
            proc = gameprocess.start([PONDARIA, "--screen", "400x640"], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(gameprocess.kill_session, proc.pid)
            press_close_button(self.window_of(proc))
            self.assertEqual(gameprocess.end(proc), 0)

    def window_of(self, proc):
        """The window of the game `proc`, once it is open."""
        found = subprocess.run(["xdotool", "search", "--sync", "--pid", str(proc.pid), "--name", "^Pondaria$"],
                               check=True, capture_output=True, text=True, timeout=STARTUP_TIMEOUT).stdout
        return int(found.split()[0])


if __name__ == "__main__":
    unittest.main()
