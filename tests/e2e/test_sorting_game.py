"""End-to-end: the sorting game played from the mode scene, in race and in
arcade mode, reading the column and the baskets from `tree`."""
import os
import struct
import unittest

import scenes
from drive import Game
from scenes import DIALOG_FADE, GO, PLAY, SEP, SORT_GAME, command, find, page, scene_type, tap, to_main_menu, walk

RACE, ARCADE = 1, 2
CHOICE = {RACE: scenes.RACE, ARCADE: scenes.ARCADE}
# Where the save file keeps each mode's best sorting score.
BEST_OFFSET = {RACE: 16, ARCADE: 20}
LEADERBOARD = {RACE: 3, ARCADE: 4}
BASKET_AT = {"color": (150, 250), "gray": (650, 250)}
REPLAY, SHARE = (40 + 540, 340 - 120), (40 + 180, 340 - 120)  # below the defeat dialog's picture


def leaderboard_ids():
    """Leaderboard number -> identifier, from the la.txt the build staged."""
    pondaria = os.path.abspath(os.environ.get("PONDARIA", "build/host/desktop/pondaria"))
    build = os.path.dirname(os.path.dirname(os.path.dirname(pondaria)))
    ids = {}
    with open(os.path.join(build, "assets", "stage", "la.txt")) as f:
        for line in f:
            if line.startswith("id=") and ", val=" in line:
                number, value = line.strip().split(", val=")
                ids.setdefault(int(number[3:]), value)
    return ids


def frame_of(node):
    """The frame a node or its first picture shows."""
    for n in walk(node):
        if n.get("frame"):
            return n["frame"]
    return ""


def open_play_scene(game, mode):
    """Launch -> main menu -> mode scene -> the sorting game in `mode` -> GO: the play scene has just been built."""
    to_main_menu(game)
    tap(game, PLAY)
    game.ok("advance 0.1")
    tap(game, SORT_GAME)
    game.ok("advance %g" % (DIALOG_FADE + 0.1))
    tap(game, CHOICE[mode])
    tap(game, GO)
    game.ok("advance %g" % (DIALOG_FADE - 0.1))
    wait_for_scene(game, "CPlayScene2", 0.5)


def wait_for_scene(game, type_name, seconds):
    """Steps frame by frame until `type_name` is on stage; the scene was built a frame before."""
    for _ in range(int(seconds * 60)):
        game.ok("step 1")
        if scene_type(game) == type_name:
            return
    raise AssertionError("no %s within %s s" % (type_name, seconds))


class Sorting:
    """A game on the sorting game's play scene, read through `tree`."""

    def __init__(self, game, mode):
        self.game = game
        self.mode = mode
        open_play_scene(game, mode)
        self.start = game.ok("step 0")["time"]

    def scene(self):
        return self.game.ok("tree")["scene"]

    def find(self, type_name, scene=None):
        return find(scene or self.scene(), type_name)

    def mode_node(self, scene=None):
        return self.find("CPlay2RaceMode" if self.mode == RACE else "CPlay2ArcadeMode", scene)[0]

    def frogs(self, scene=None):
        """The frames of the visible frogs, lowest first."""
        frogs = [n for n in self.mode_node(scene)["children"] if n["type"] == "CFrog"]
        return [f["frame"] for f in sorted(frogs, key=lambda f: f["y"])]

    def lowest(self):
        return "gray" if self.frogs()[0] == "frog-.png" else "color"

    def basket(self, kind, scene=None):
        name = "basket1" if kind == "color" else "basket2"
        return [n for n in self.find("CMenuItemFrame", scene) if frame_of(n).startswith(name)][0]

    def score(self, scene=None):
        return int(self.find("CLabel", scene)[0]["text"])

    def dialogs(self, scene=None):
        return self.find("CDefeatDialog", scene)

    def press(self, kind):
        self.game.ok("tap %d %d" % BASKET_AT[kind])

    def press_right(self):
        self.press(self.lowest())

    def press_wrong(self):
        self.press("color" if self.lowest() == "gray" else "gray")

    def until(self, seconds):
        """Advances to `seconds` after the scene was built, a few seconds per command."""
        left = self.start + seconds - self.game.ok("step 0")["time"]
        while left > 0:
            left = self.start + seconds - self.game.ok("advance %.4f" % min(left, 5))["time"]

    def best_on_disk(self):
        return struct.unpack_from("<i", self.game.read("save.dat"), BEST_OFFSET[self.mode])[0]

    def booked(self):
        """The score submissions and "Play" events sent since the last call."""
        return [m for m in self.game.ok("messages")["messages"]
                if m["text"].startswith("submit_score") or m["title"] == "@analytics_event@"]

    def expected_booking(self, score):
        key = "2-%d" % self.mode
        play = {"title": "@analytics_event@", "text": "Play,%s,Score=%d|HighScore=%d" % (key, score, score)}
        if score == 0:
            return [play]
        submit = "submit_score" + SEP + "%s,%d" % (leaderboard_ids()[LEADERBOARD[self.mode]], score)
        return [{"title": "@cmd@", "text": submit}, play]


class SortingGameTest(unittest.TestCase):
    def setUp(self):
        self.game = Game()

    def tearDown(self):
        self.game.close()

    def play(self, mode):
        s = Sorting(self.game, mode)
        self.game.ok("messages")
        self.game.ok("audio")
        return s

    def assert_one_end(self, s, score):
        """One dialog showing `score`, one submission (when above 0), one "Play" event, in that order."""
        scene = s.scene()
        self.assertEqual(len(s.dialogs(scene)), 1)
        texts = [n["text"] for n in walk(s.dialogs(scene)[0]) if n.get("text")]
        beaten = "1 frog" if score == 1 else "%d frogs" % score
        self.assertIn("You have beaten %s.\n\nThe highest is %d" % (beaten, score), texts)
        self.assertEqual(s.score(scene), score)
        self.assertEqual(s.booked(), s.expected_booking(score))

    def test_race_hints_the_right_basket_and_right_presses_move_the_queue(self):
        s = self.play(RACE)
        right, wrong = s.lowest(), "gray" if s.lowest() == "color" else "color"
        self.assertTrue(s.basket(right)["enabled"])
        self.assertFalse(s.basket(wrong)["enabled"])
        column = s.frogs()
        self.assertEqual(len(column), 5)
        widths = []
        for _ in range(40):  # one pulse: 1.0 to 1.2 and back in 0.6 s
            self.game.ok("step 1")
            widths.append(s.basket(right)["w"])
        self.assertAlmostEqual(max(widths) / min(widths), 1.2, delta=0.01, msg="the right basket pulses")
        s.press(wrong)
        self.game.ok("advance 1")
        self.assertEqual((s.frogs(), s.score(), s.dialogs()), (column, 0, []), "the disabled basket does nothing")
        self.assertEqual(self.game.ok("audio")["requests"], [])
        for press in range(1, 11):
            before = s.frogs()
            s.press_right()
            self.game.ok("step 1")
            self.assertEqual(s.score(), press)
            self.assertEqual(s.frogs()[:4], before[1:], "press %d: the pictures move down one place" % press)
        self.assertTrue(s.basket(wrong)["enabled"], "both baskets work after the first press")
        self.assertEqual(len(self.game.ok("audio")["requests"]), 10, "each press clicks")
        self.assertEqual(s.booked(), [])

    def test_race_wrong_press_ends_once_and_books_the_best_score(self):
        s = self.play(RACE)
        for _ in range(5):
            s.press_right()
        self.game.ok("step 1")
        lowest = s.frogs()[0]
        s.press_wrong()
        self.game.ok("advance 0.2")
        self.assertEqual(s.dialogs(), [], "the losing frog flashes first")
        s.press_right()  # during the flash: neither scores nor ends the game again
        s.press_wrong()
        self.game.ok("advance 0.25")
        self.assert_one_end(s, 5)
        self.assertEqual(s.frogs()[0], lowest)
        self.assertEqual(s.best_on_disk(), 5)
        self.game.ok("advance 3")
        self.assertEqual(len(s.dialogs()), 1)
        self.assertEqual(s.booked(), [])

    def test_race_clock_running_out_during_the_losing_flash_ends_nothing_twice(self):
        s = self.play(RACE)
        s.press_right()
        s.until(29.8)
        s.press_wrong()
        s.until(30.1)  # the clock would have run out by now
        self.assertEqual(s.dialogs(), [], "the losing press stopped the clock")
        s.press_right()
        s.until(30.3)
        self.assert_one_end(s, 1)
        s.until(33)
        self.assertEqual(len(s.dialogs()), 1)
        self.assertEqual(s.booked(), [])
        self.assertEqual(s.best_on_disk(), 1)

    def test_untouched_race_ends_after_thirty_seconds_with_nothing_stored(self):
        s = self.play(RACE)
        s.until(29.9)
        self.assertEqual(s.dialogs(), [])
        s.until(30.05)
        self.assert_one_end(s, 0)
        self.assertNotIn("save.dat", self.game.files())

    def test_arcade_scrolls_from_the_first_catch_and_a_wrong_press_ends_once(self):
        s = self.play(ARCADE)
        self.assertEqual(len(s.frogs()), 6)
        self.game.ok("advance 2")
        self.assertEqual(s.mode_node()["y"], 235, "still before the first press")
        s.press_right()
        self.game.ok("step 1")
        self.assertEqual(len(s.frogs()), 5, "the caught frog is hidden")
        s.press_right()  # the next one, a row above the line
        self.game.ok("advance 0.5")
        self.assertLess(s.mode_node()["y"], 235, "the column scrolls")
        self.assertEqual(s.score(), 2)
        s.press_wrong()
        self.game.ok("step 1")
        y = s.mode_node()["y"]
        s.press_right()  # ignored once the game is being lost
        self.game.ok("advance 0.45")
        self.assertEqual(s.mode_node()["y"], y, "a frog above the line: no slide, the column stops")
        self.assert_one_end(s, 2)
        self.assertEqual(s.best_on_disk(), 2)

    def test_arcade_miss_slides_back_up_then_ends_once(self):
        s = self.play(ARCADE)
        s.press_right()
        self.game.ok("advance 1")  # the first row step ends: the next frog is now lowest
        self.game.ok("advance 0.99")
        self.assertAlmostEqual(s.mode_node()["y"], 235 - 190, delta=4)
        self.game.ok("advance 0.15")
        rising = s.mode_node()["y"]
        self.assertGreater(rising, 45, "a miss slides the column back up")
        s.press_right()
        s.press_wrong()
        self.game.ok("advance 0.2")
        self.assertAlmostEqual(s.mode_node()["y"], 235, delta=0.01)
        self.assertEqual(s.dialogs(), [], "the missed frog flashes first")
        self.game.ok("advance 0.4")
        self.assert_one_end(s, 1)
        self.game.ok("advance 2")
        self.assertEqual(len(s.dialogs()), 1)
        self.assertEqual(s.booked(), [])

    def test_arcade_press_while_the_lowest_frog_is_wholly_under_the_top_bar_does_nothing(self):
        s = self.play(ARCADE)
        for _ in range(5):
            s.press_right()
        frogs = [n for n in s.mode_node()["children"] if n["type"] == "CFrog"]
        self.assertEqual(len(frogs), 1)
        self.assertGreaterEqual(frogs[0]["y"], 1090, "the one frog left is wholly under the top bar")
        s.press("color")
        s.press("gray")
        self.game.ok("step 1")
        self.assertEqual((s.score(), s.dialogs()), (5, []))
        self.game.ok("advance 0.5")
        s.press_right()  # now in sight
        self.game.ok("step 1")
        self.assertEqual(s.score(), 6)

    def test_replay_plays_a_fresh_game_and_share_leaves_for_the_mode_scene(self):
        s = self.play(RACE)
        answers = [
            (REPLAY, "CPlayScene2", [page("play"), command("hide_ad")]),
            (SHARE, "CModeScene", [command("share" + SEP + "I have beaten 1 frog, could you beat me?"),
                                   page("mode"), command("hide_ad"), command("show_fullad")]),
        ]
        for button, scene, messages in answers:
            s.press_right()
            s.press_wrong()
            self.game.ok("advance 1")
            self.assertEqual(len(s.booked()), 2)
            tap(self.game, button)
            self.game.ok("advance %g" % (DIALOG_FADE + 0.1))
            self.assertEqual((scene_type(self.game), self.game.ok("messages")["messages"]), (scene, messages))
            if scene == "CPlayScene2":
                self.assertEqual((s.score(), s.dialogs()), (0, []), "a new game")

    def test_modes_button_close_button_and_back_key_lead_to_the_mode_scene(self):
        for leave in ["tap 635 1190", "tap 765 1245", "key back"]:
            s = self.play(ARCADE)
            self.game.ok(leave)
            self.game.ok("advance 0.1")
            self.assertEqual((scene_type(self.game), self.game.ok("messages")["messages"]),
                             ("CModeScene", [page("mode"), command("hide_ad"), command("show_fullad")]), leave)
            self.game.close()
            self.game = Game()


if __name__ == "__main__":
    unittest.main()
