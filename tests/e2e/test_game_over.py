"""End-to-end: how each way of ending a game sounds in both games, and the
defeat dialog's and the share sentence's words for a score of one."""
import unittest

from drive import Game
from scenes import DIALOG_FADE, find, storage_with_save, tap
from test_sorting_game import ARCADE, RACE, Sorting
from test_tap_game import frogs, save_file, to_tap_game

SHARE = (220, 220)  # below the defeat dialog, on the left
CLICK, FAIL = "ButtonClick.wav", "Fail.mp3"


def tree(game):
    return game.ok("tree")["scene"]


def effects(game):
    return [r["file"] for r in game.ok("audio")["requests"] if r["op"] == "effect"]


def until_dialog(game, seconds):
    for _ in range(int(seconds * 10)):
        game.ok("advance 0.1")
        if find(tree(game), "CDefeatDialog"):
            return
    raise AssertionError("no defeat dialog within %s s" % seconds)


def tap_frog(game):
    tap(game, frogs(tree(game))[0])


def tap_beside_the_frog(game):
    x, y = frogs(tree(game))[0]
    tap(game, (115 if x > 200 else 305, y))


def tap_game(arcade, play):
    def run(game):
        to_tap_game(game, arcade)
        game.ok("audio")
        play(game)
    return run


def sorting(mode, *presses):
    def run(game):
        s = Sorting(game, mode)
        game.ok("audio")
        for press in presses:
            getattr(s, press)()
    return run


class GameOverTest(unittest.TestCase):
    def game(self):
        return Game(storage=storage_with_save(self, save_file()))

    def test_every_mistake_or_miss_sounds_the_fail_once_after_its_click_and_a_clock_none(self):
        cases = [
            ("tap race, a wrong tap", tap_game(False, tap_beside_the_frog), [FAIL]),
            ("tap race, the time is over", tap_game(False, tap_frog), [CLICK]),
            ("tap arcade, a frog scrolls out", tap_game(True, tap_frog), [CLICK, FAIL]),
            ("sorting race, a wrong press", sorting(RACE, "press_right", "press_wrong", "press_wrong"),
             [CLICK, CLICK, FAIL, CLICK]),
            ("sorting race, the time is over", sorting(RACE), []),
            ("sorting arcade, a wrong press", sorting(ARCADE, "press_right", "press_wrong"), [CLICK, CLICK, FAIL]),
            ("sorting arcade, a missed frog", sorting(ARCADE, "press_right"), [CLICK, FAIL]),
        ]
        for name, play, sounds in cases:
            with self.subTest(name), self.game() as g:
                play(g)
                until_dialog(g, 35)
                g.ok("advance 1")
                self.assertEqual(effects(g), sounds)

    def test_a_score_of_one_is_one_frog(self):
        for score, frogs_beaten in [(1, "1 frog"), (2, "2 frogs")]:
            with self.subTest(score), self.game() as g:
                to_tap_game(g, arcade=True)
                for _ in range(score):
                    tap_frog(g)
                tap_beside_the_frog(g)
                until_dialog(g, 2)
                text = find(tree(g), "TtfLabel")[0]["text"]
                self.assertEqual(text, "You have beaten %s.\n\nThe highest is %d" % (frogs_beaten, score))
                g.ok("advance %g" % DIALOG_FADE)
                g.ok("messages")
                tap(g, SHARE)
                g.ok("advance %g" % (DIALOG_FADE + 0.1))
                shared = [m["text"] for m in g.ok("messages")["messages"] if m["text"].startswith("share")]
                self.assertEqual(shared, ["share\x01\x02I have beaten %s, could you beat me?" % frogs_beaten])


if __name__ == "__main__":
    unittest.main()
