"""End-to-end under a virtual X display: the windowed program starts, shows
frames and leaves on the game's "exit" command."""
import os
import signal
import subprocess
import tempfile
import time
import unittest

from drive import PONDARIA, Game, png_size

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
            proc = subprocess.Popen([PONDARIA, "--screen", "400x640"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            self.addCleanup(proc.kill)
            # The start page's analytics line shows the game is running its frames.
            deadline = time.monotonic() + STARTUP_TIMEOUT
            while not os.path.exists(log) and proc.poll() is None and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(os.path.exists(log), "the game did not start")
            self.assertIsNone(proc.poll(), "the window closed by itself")
            proc.send_signal(signal.SIGTERM)
            _, err = proc.communicate(timeout=STARTUP_TIMEOUT)
            self.assertEqual(proc.returncode, 0, err.decode())


if __name__ == "__main__":
    unittest.main()
