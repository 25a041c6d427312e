"""End-to-end: the tap game played from the mode chooser as a player would,
reading the field from the tree: the first-play hint, right and wrong taps, the
defeat dialog and what it sends and saves, the race's clock, the arcade's
speed and scroll-out, replay, share and the review prompt."""
import os
import struct
import unittest

from drive import PACKAGE, PONDARIA, Game
from scenes import ARCADE, DIALOG_FADE, GO, PLAY, SEP, SETTLE, TAP_GAME, centre, find, scene_type, tap, to_main_menu

MAGIC = 0x93E170A2
BEAT_RACE_AT = 8  # offsets in save.dat
REVIEW_COUNT_AT = 1040
TIPS_SEEN_AT = 1060
PLAY_BOTTOM, PLAY_TOP = 140, 1090  # the band of the screen the field is tapped in


def leaderboard_id():
    """The tap game's leaderboard, as the build wrote it into la.txt."""
    cache = os.path.join(os.path.dirname(os.path.abspath(PONDARIA)), "..", "..", "CMakeCache.txt")
    with open(cache) as f:
        for line in f:
            if line.startswith("PONDARIA_LEADERBOARD_TAP:"):
                return line.split("=", 1)[1].strip()
    raise AssertionError("no PONDARIA_LEADERBOARD_TAP in " + cache)


def save_file(tips_seen=1, play_time=0, review_count=0, best_race=0):
    """A save.dat as the game writes it: header, best scores, statistics."""
    scores = bytearray(1032)
    struct.pack_into("<i", scores, 0, best_race)
    stats = bytearray(1032)
    struct.pack_into("<ii", stats, 0, review_count, play_time)
    struct.pack_into("<i", stats, TIPS_SEEN_AT - 1040, tips_seen)
    return struct.pack("<II", 1, MAGIC) + bytes(scores) + bytes(stats)


def to_tap_game(game, arcade=False):
    """From launch through the mode chooser into the tap game, in race or arcade."""
    to_main_menu(game)
    tap(game, PLAY)
    game.ok("advance 0.1")
    tap(game, TAP_GAME)
    game.ok("advance %g" % (DIALOG_FADE + 0.1))
    if arcade:
        tap(game, ARCADE)
    tap(game, GO)
    game.ok("advance %g" % (DIALOG_FADE + SETTLE + 0.1))
    assert scene_type(game) == "CPlayScene1", scene_type(game)


def field(tree):
    return [n for n in tree["children"] if n["type"] in ("NormalMode", "ScrollMode")][0]


def tiles(tree):
    """(frame, x, y) of every tile's centre on screen, lowest first."""
    found = [(n["frame"],) + centre(n) for n in field(tree)["children"]
             if n["type"] == "Sprite" and n.get("frame", "").startswith("frog")]
    return sorted(found, key=lambda t: t[2])


def frogs(tree):
    """Centres of the untapped frogs in the band the player can tap, lowest first."""
    return [(x, y) for f, x, y in tiles(tree)
            if f != "frog-failed.png" and not f.endswith("-.png") and PLAY_BOTTOM + 20 < y < PLAY_TOP - 20]


class TapGameTest(unittest.TestCase):
    def start(self, arcade=False, save=None):
        """Launches (with `save` as save.dat) and walks to the tap game in the chosen mode."""
        self.game = g = Game(files=None if save is None else {"save.dat": save})
        self.addCleanup(g.close)
        to_tap_game(g, arcade)
        g.ok("messages")
        g.ok("audio")

    def tree(self):
        return self.game.ok("tree")["scene"]

    def tap_frame(self, frame):
        nodes = find(self.tree(), frame=frame)
        self.assertTrue(nodes, "nothing shows " + frame)
        self.tap(*centre(nodes[-1]))

    def tap(self, x, y):
        tap(self.game, (x, y))

    def mode(self, tree=None):
        return field(tree or self.tree())

    def tiles(self, tree=None):
        return tiles(tree or self.tree())

    def frogs(self, tree=None):
        return frogs(tree or self.tree())

    def empty_in_row_of(self, frog):
        """An empty tile beside a frog, in its row."""
        return next((x, y) for f, x, y in self.tiles() if f == "frog-failed.png" and abs(y - frog[1]) < 1)

    def bar_fill(self):
        return find(self.tree(), "CProgressBar")[0]["children"][0]["w"]

    def score(self):
        return find(self.tree(), "CLabel")[0]["text"]

    def dialog(self):
        found = find(self.tree(), "CDefeatDialog")
        return found[0] if found else None

    def effects(self):
        return [r["file"] for r in self.game.ok("audio")["requests"] if r["op"] == "effect"]

    def saved_word(self, offset):
        return struct.unpack_from("<i", self.game.read("save.dat"), offset)[0]

    def lose(self):
        """Taps an empty tile beside the next frog and waits for the dialog to take presses."""
        self.tap(*self.empty_in_row_of(self.frogs()[0]))
        self.game.ok("advance 0.85")
        self.assertIsNotNone(self.dialog())
        self.game.ok("advance %g" % DIALOG_FADE)

    def test_fresh_install_shows_the_finger_and_takes_only_its_frog(self):
        self.start()
        self.assertEqual(len(find(self.tree(), "CFinger")), 1)
        full = self.bar_fill()
        hinted, above = self.frogs()[:2]
        self.tap(*above)
        self.tap(*self.empty_in_row_of(hinted))
        self.game.ok("advance 0.5")
        self.assertEqual(self.score(), "0")
        self.assertEqual(self.effects(), [])
        self.assertEqual(self.bar_fill(), full, "the clock waits")
        self.tap(*hinted)
        self.assertEqual(self.score(), "1")
        self.assertEqual(self.effects(), ["ButtonClick.wav"])
        self.assertEqual(find(self.tree(), "CFinger"), [])
        self.assertEqual(self.saved_word(TIPS_SEEN_AT), 1)
        self.game.ok("advance 1")
        self.assertLess(self.bar_fill(), full, "the clock runs")

    def test_right_taps_score_and_a_wrong_tap_pulses_then_opens_the_dialog(self):
        self.start(save=save_file(best_race=3))
        for n in range(1, 6):
            self.tap(*self.frogs()[0])
            self.assertEqual(self.score(), str(n))
            self.game.ok("step 7")
        self.assertEqual(self.effects(), ["ButtonClick.wav"] * 5)
        self.game.ok("messages")
        wrong = self.empty_in_row_of(self.frogs()[0])
        self.tap(*wrong)
        self.assertEqual(self.effects(), ["Fail.mp3"])
        failed = [t for t in find(self.mode(), frame="frog-.png")]
        self.assertEqual(len(failed), 1)
        self.assertEqual(failed[0]["z"], 999)
        self.game.ok("advance 0.75")
        self.assertIsNone(self.dialog(), "not before the pulse ends")
        self.game.ok("advance 0.1")
        dialog = self.dialog()
        self.assertIsNotNone(dialog)
        self.assertEqual(find(dialog, "TtfLabel")[0]["text"], "You have beaten 5 frogs.\n\nThe highest is 5")
        self.assertEqual(len(find(dialog, frame="great.png")), 1)
        sent = [m for m in self.game.ok("messages")["messages"]
                if m["title"] == "@analytics_event@" or m["text"].startswith("submit_score")]
        self.assertEqual(sent, [{"title": "@cmd@", "text": "submit_score" + SEP + leaderboard_id() + ",5"},
                                {"title": "@analytics_event@", "text": "Play,1-1,Score=5|HighScore=5"}])
        self.assertEqual(self.saved_word(BEAT_RACE_AT), 5)

    def test_race_ends_thirty_seconds_after_the_first_tap_with_the_time_over_picture(self):
        self.start(save=save_file())
        self.tap(*self.frogs()[0])
        self.game.ok("advance 29.9")
        self.assertEqual(find(self.tree(), frame="timeover.png"), [])
        self.game.ok("advance 0.2")
        self.assertEqual(len(find(self.mode(), frame="timeover.png")), 1)
        self.assertIsNone(self.dialog())
        self.game.ok("advance 1")
        self.assertIsNotNone(self.dialog())
        self.assertEqual(find(self.tree(), frame="timeover.png"), [])

    def test_arcade_speeds_up_and_ends_on_a_scroll_out(self):
        self.start(arcade=True, save=save_file())
        self.tap(*self.frogs()[0])
        time, last_y, shifts = 0.0, self.mode()["y"], []
        while len(shifts) < 8:
            time = self.game.ok("step 2")["time"]
            tree = self.tree()
            y = self.mode(tree)["y"]
            if y > last_y + 100:  # the field stepped back up as a row left
                shifts.append(time)
            last_y = y
            frogs = self.frogs(tree)
            if frogs and frogs[0][1] < 600:
                self.tap(*frogs[0])
        rows = [b - a for a, b in zip(shifts, shifts[1:])]
        for row in rows[:4]:
            self.assertAlmostEqual(row, 1.0, delta=0.05, msg=rows)
        for row in rows[5:]:
            self.assertAlmostEqual(row, 0.9, delta=0.05, msg=rows)
        # The player stops: the lowest frog scrolls out, slides back into sight, then the dialog.
        for _ in range(100):
            self.game.ok("advance 0.1")
            if self.dialog():
                break
        self.assertIsNotNone(self.dialog())
        self.assertEqual(self.mode()["y"], 140)
        missed = [t for t in self.tiles() if not t[0].endswith("-.png") and t[0] != "frog-failed.png"]
        self.assertTrue(PLAY_BOTTOM < missed[0][2] < PLAY_BOTTOM + 190, "the missed frog is back in row 0")

    def test_replay_is_a_new_game_in_the_same_scene(self):
        self.start(save=save_file())
        for _ in range(3):
            self.tap(*self.frogs()[0])
            self.game.ok("step 7")
        self.lose()
        self.game.ok("messages")
        self.tap_frame("replay1.png")
        self.game.ok("advance 0.6")
        self.assertEqual(self.tree()["type"], "CPlayScene1")
        self.assertIsNone(self.dialog())
        self.assertEqual(self.score(), "0")
        self.assertEqual(self.game.ok("messages")["messages"], [])
        self.tap(*self.frogs()[0])
        self.assertEqual(self.score(), "1")

    def test_a_second_tap_on_replay_within_half_a_second_of_the_new_game_does_not_lose_it(self):
        self.start(save=save_file())
        self.lose()
        replay = centre(find(self.tree(), frame="replay1.png")[-1])
        self.tap(*replay)
        self.game.ok("advance %g" % DIALOG_FADE)
        self.assertIsNone(self.dialog(), "the new game")
        self.game.ok("audio")
        for wait, lost in [(SETTLE - 0.1, False), (0.2, True)]:  # on the new field's empty bottom row
            self.game.ok("advance %g" % wait)
            self.tap(*replay)
            self.game.ok("advance 1")
            self.assertEqual((self.dialog() is not None, self.effects()), (lost, ["Fail.mp3"] if lost else []))

    def test_share_sends_the_sentence_and_leads_to_the_modes(self):
        self.start(arcade=True, save=save_file())
        for _ in range(2):
            self.tap(*self.frogs()[0])
        self.lose()
        self.game.ok("messages")
        self.tap_frame("Shar1.png")
        self.game.ok("advance 0.6")
        messages = self.game.ok("messages")["messages"]
        self.assertEqual(messages[0], {"title": "@cmd@",
                                       "text": "share" + SEP + "I have beaten 2 frogs, could you beat me?"})
        self.game.ok("advance 0.1")
        self.assertEqual(scene_type(self.game), "CModeScene")

    def test_review_prompt_after_twenty_minutes_of_play_raises_the_counter(self):
        self.start(save=save_file(play_time=1200))
        self.assertEqual(len(find(self.mode(), frame="REVIEW1.png")), 1)
        self.assertEqual(self.saved_word(REVIEW_COUNT_AT), 1)
        self.game.ok("advance 0.6")
        self.tap(*self.frogs()[0])
        self.assertEqual(self.score(), "0", "the prompt swallows the touches behind it")
        self.game.ok("messages")
        self.tap_frame("review1.png")
        self.game.ok("advance 0.6")
        self.assertIn({"title": "@cmd@", "text": "openstore" + SEP + PACKAGE},
                      self.game.ok("messages")["messages"])
        self.assertEqual(self.saved_word(REVIEW_COUNT_AT), 255)


if __name__ == "__main__":
    unittest.main()
