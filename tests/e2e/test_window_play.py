"""End-to-end in a window on a virtual X display, with real key presses and
mouse clicks (xdotool): the keys play a tap-game race and a sorting-game race,
and a resized window keeps the game's shape while clicks still land on what
they aim at."""
import os
import subprocess
import unittest

from drive import Game
from scenes import centre, find, scene_type
from test_sorting_game import RACE, Sorting
from test_tap_game import frogs, to_tap_game

FIELD_X, TILE = 20, 190  # the field's left edge and a tile's side, design units
COLUMN_KEYS = ["dfjk", "1234"]
WAIT_FRAMES = 120  # X events reach the window asynchronously


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, capture_output=True,
                          text=True, timeout=30).stdout


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X display (run under xvfb-run)")
class WindowPlayTest(unittest.TestCase):
    def open(self, walk):
        """A 400 x 640 window, walked to a play scene by the drive protocol; returns what `walk` gives."""
        self.game = g = Game("--screen", "400x640", windowed=True)
        self.addCleanup(g.close)
        walked = walk(g)
        self.window = xdotool("search", "--name", "^Pondaria$").split()[0]
        xdotool("windowfocus", self.window)
        self.box = (0, 0, 400, 640)  # the letterbox in the window: left, top, width, height
        return walked

    def tree(self):
        return self.game.ok("tree")["scene"]

    def score(self):
        return int(find(self.tree(), "CLabel")[0]["text"])

    def until(self, condition, what):
        for _ in range(WAIT_FRAMES):
            self.game.ok("step 1")
            if condition():
                return
        self.fail(what)

    def key(self, name):
        xdotool("key", name)

    def click(self, point):
        """A left click at a design point, through the letterbox into window coordinates."""
        left, top, w, h = self.box
        x, y = left + point[0] * w / 800, top + (1280 - point[1]) * h / 1280
        xdotool("mousemove", "--window", self.window, round(x), round(y), "click", "1")

    def next_column(self):
        return int((frogs(self.tree())[0][0] - FIELD_X) // TILE)

    def play_right_keys(self, count):
        for i in range(count):
            score = self.score()
            self.key(COLUMN_KEYS[i % 2][self.next_column()])
            self.until(lambda: self.score() == score + 1, "key %d did not score" % i)
            self.game.ok("step 10")  # the field slides one row down

    def lose_by_key(self):
        """A column key beside the next frog loses; the defeat dialog follows."""
        self.key("dfjk"[(self.next_column() + 1) % 4])
        self.until(lambda: find(self.tree(), "CDefeatDialog"), "a wrong column did not lose")
        self.game.ok("advance 0.6")  # the dialog's fade

    def resize(self, width, height, box):
        xdotool("windowsize", self.window, width, height)
        shot = os.path.join(self.game.dir, "resized.png")
        self.until(lambda: self.game.ok("shot " + shot)["width"] == box[2], "the window did not resize")
        self.assertEqual(self.game.ok("shot " + shot), {"ok": True, "width": box[2], "height": box[3]})
        self.box = box

    def test_keys_play_a_race_and_a_resized_window_keeps_its_shape(self):
        self.open(to_tap_game)
        self.assertEqual(self.score(), 0)
        self.play_right_keys(6)
        self.assertEqual(self.score(), 6)
        self.lose_by_key()
        self.key("Return")  # the dialog's first button: replay
        self.until(lambda: not find(self.tree(), "CDefeatDialog") and self.score() == 0, "Enter did not replay")

        # Wider and taller: the picture keeps 800 x 1280, centred with bars at the sides.
        self.resize(800, 960, (100, 0, 600, 960))
        self.click(frogs(self.tree())[0])
        self.until(lambda: self.score() == 1, "a click on the frog did not score")
        self.game.ok("step 10")
        self.play_right_keys(2)
        self.lose_by_key()
        button = [n for n in find(find(self.tree(), "CDefeatDialog")[0], "CMenuItemFrame")][0]
        self.click(centre(button))
        self.until(lambda: not find(self.tree(), "CDefeatDialog") and self.score() == 0,
                   "a click on the dialog's first button did not replay")

        self.key("Escape")  # the back key leaves for the modes
        self.until(lambda: scene_type(self.game) == "CModeScene", "Escape did not go back")


    def test_a_column_key_never_presses_what_lies_under_the_top_bar(self):
        self.open(lambda g: to_tap_game(g, arcade=True))
        columns = [int((x - FIELD_X) // TILE) for x, _ in frogs(self.tree())[:4]]
        # The four frogs below the bar, then K for the row still under it: all before the field moves.
        xdotool("key", *["dfjk"[c] for c in columns] + ["k"])
        playing = lambda: scene_type(self.game) == "CPlayScene1"
        self.until(lambda: not playing() or self.score() == 4, "the four column keys did not score")
        self.game.ok("step 5")
        self.assertTrue(playing(), "K pressed the top bar's MODES")
        self.assertEqual(self.score(), 4, "K did nothing")
        self.game.ok("step 20")  # the row comes out from under the bar
        self.key("k")
        self.until(lambda: self.score() == 5 or find(self.tree(), frame="frog-.png"),
                   "K did not tap the part of the tile in sight")
        self.assertEqual(scene_type(self.game), "CPlayScene1")

    def test_arrows_and_a_l_press_the_sorting_games_baskets(self):
        sorting = self.open(lambda g: Sorting(g, RACE))
        keys = {"color": ["Left", "a"], "gray": ["Right", "l"]}
        for i in range(6):
            score = sorting.score()
            self.key(keys[sorting.lowest()][i % 2])
            self.until(lambda: sorting.score() == score + 1, "basket key %d did not score" % i)
        self.key(keys["gray" if sorting.lowest() == "color" else "color"][0])
        self.until(lambda: sorting.dialogs(), "the wrong basket did not lose")


if __name__ == "__main__":
    unittest.main()
