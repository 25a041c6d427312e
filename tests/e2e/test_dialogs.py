"""End-to-end: the dialogs as a player meets them: a game-over dialog that
opens under a finger still playing, the review prompt over the field, the
back key on each dialog, and the chooser's mark."""
import os
import unittest

from drive import Game
from scenes import (ARCADE, CHOOSE_AT, DIALOG_FADE, PLAY, SETTING, SORT_GAME, find, scene_type, storage_with_save,
                    tap, to_main_menu)
from test_sorting_game import RACE, Sorting
from test_tap_game import REVIEW_COUNT_AT, frogs, save_file, to_tap_game

SHARE = (220, 220)  # below both games' defeat dialog, on the left
OLDER_FINGER = 1


def tree(game):
    return game.ok("tree")["scene"]


def shown(game, type_name):
    return find(tree(game), type_name)


def sent(game):
    return [m["text"] for m in game.ok("messages")["messages"]]


def effects(game):
    return [r["file"] for r in game.ok("audio")["requests"] if r["op"] == "effect"]


def step_until(game, condition, seconds, what):
    for _ in range(int(seconds * 60)):
        game.ok("step 1")
        if condition():
            return
    raise AssertionError(what)


def tap_game_lost_holding_a_finger(game):
    """A tap-game race: a second finger rests on the top bar, then a wrong tap loses."""
    to_tap_game(game)
    game.ok("down 300 1150 %d" % OLDER_FINGER)
    empty = next(x for x in (115, 305, 495, 685) if abs(x - frogs(tree(game))[0][0]) > 1)
    tap(game, (empty, frogs(tree(game))[0][1]))


def sorting_race_ends_under_a_finger(game):
    """A sorting race: one right press, then a finger stays on the grey basket as the clock runs out."""
    s = Sorting(game, RACE)
    s.press_right()
    s.until(29.5)
    game.ok("down 650 250 %d" % OLDER_FINGER)


class GameOverDialogTest(unittest.TestCase):
    def test_presses_count_once_faded_in_and_the_older_finger_is_up(self):
        for name, end in [("tap game", tap_game_lost_holding_a_finger),
                          ("sorting game", sorting_race_ends_under_a_finger)]:
            with self.subTest(name), Game(storage=storage_with_save(self, save_file())) as g:
                end(g)
                step_until(g, lambda: shown(g, "CDefeatDialog"), 2, "no defeat dialog")
                g.ok("messages")
                g.ok("advance %g" % (DIALOG_FADE / 2))
                tap(g, SHARE)
                g.ok("advance %g" % DIALOG_FADE)
                tap(g, SHARE)
                g.ok("key menu")
                g.ok("advance %g" % DIALOG_FADE)
                self.assertEqual((len(shown(g, "CDefeatDialog")), sent(g)), (1, []),
                                 "no press while fading in, nor while the older finger is down")
                g.ok("up 400 1200 %d" % OLDER_FINGER)
                g.ok("step 1")
                tap(g, SHARE)
                g.ok("advance %g" % (DIALOG_FADE + 0.1))
                self.assertTrue(any(m.startswith("share") for m in sent(g)))


class ReviewPromptTest(unittest.TestCase):
    def test_taps_beside_and_below_its_buttons_stay_on_the_prompt(self):
        g = Game(storage=storage_with_save(self, save_file(play_time=1200)))
        self.addCleanup(g.close)
        to_tap_game(g)
        g.ok("advance %g" % DIALOG_FADE)
        g.ok("audio")
        for point in [(190, 530), (300, 490), (420, 500), (700, 900)]:
            tap(g, point)
        g.ok("advance 1")
        self.assertEqual(effects(g), [], "the field heard nothing")
        self.assertEqual((shown(g, "CDefeatDialog"), len(shown(g, "CMessageBox"))), ([], 1))
        later = find(tree(g), frame="cancel1.png")[0]
        tap(g, (later["x"] + later["w"] / 2, later["y"] + later["h"] / 2))
        g.ok("advance %g" % (DIALOG_FADE + 0.1))
        self.assertEqual(shown(g, "CMessageBox"), [])


def options_open(game):
    to_main_menu(game)
    tap(game, SETTING)


def chooser_open(game):
    to_main_menu(game)
    tap(game, PLAY)
    game.ok("advance 0.1")
    tap(game, SORT_GAME)


def review_prompt_open(game):
    to_tap_game(game)


def defeat_dialog_open(game):
    to_tap_game(game)
    tap(game, (115 if frogs(tree(game))[0][0] > 200 else 305, frogs(tree(game))[0][1]))
    step_until(game, lambda: shown(game, "CDefeatDialog"), 2, "no defeat dialog")


class BackKeyTest(unittest.TestCase):
    def test_back_closes_the_dialog_on_top_as_its_way_out(self):
        # (what, opens it, its type, save, the scene after back, the buttons shown again)
        cases = [
            ("options", options_open, "COptionDialog", save_file(), "CMainScene", "Play1.png"),
            ("chooser", chooser_open, "CChooseDialog", save_file(), "CModeScene", "mode11.png"),
            ("review prompt", review_prompt_open, "CMessageBox", save_file(play_time=1200), "CPlayScene1", None),
            ("defeat dialog", defeat_dialog_open, "CDefeatDialog", save_file(), "CModeScene", "mode11.png"),
        ]
        for what, open_it, dialog, save, scene, button in cases:
            with self.subTest(what), Game(storage=storage_with_save(self, save)) as g:
                open_it(g)
                g.ok("advance %g" % DIALOG_FADE)
                self.assertEqual(len(shown(g, dialog)), 1)
                g.ok("messages")
                g.ok("key back")
                g.ok("advance 1")
                self.assertEqual((scene_type(g), shown(g, dialog)), (scene, []))
                self.assertFalse([m for m in sent(g) if m.split("\x01")[0] in ("exit", "share", "openstore")])
                if button:
                    self.assertTrue(find(tree(g), frame=button), "the scene's buttons are back")
                if dialog == "CMessageBox":
                    with open(os.path.join(g.private, "save.dat"), "rb") as f:
                        self.assertEqual(f.read()[REVIEW_COUNT_AT], 1, "LATER keeps the counter")


class ChooserTest(unittest.TestCase):
    def test_the_mark_lies_over_the_chosen_picture(self):
        g = Game()
        self.addCleanup(g.close)
        chooser_open(g)
        g.ok("advance %g" % DIALOG_FADE)
        for choice, picture in [(ARCADE, "arcade.png"), ((CHOOSE_AT[0] + 225, CHOOSE_AT[1] + 197), "race.png")]:
            tap(g, choice)
            order = [n.get("frame") for n in shown(g, "CChooseDialog")[0]["children"]]
            self.assertGreater(order.index("option.png"), order.index(picture), picture)
            self.assertGreater(order.index("option.png"), order.index("arcade.png"), "drawn above both")


if __name__ == "__main__":
    unittest.main()
