"""End-to-end: the road from the main menu to a play scene and back, the
options dialog with the options file, and the mode chooser."""
import unittest

from drive import Game, desktop_only
from test_sorting_game import leaderboard_ids
from scenes import (ARCADE, CLOSE, DIALOG_FADE, GO, MUSIC, OK, PLAY, PLAY_NOW, RACE, RANK, SEP, SETTING, SORT_GAME, SOUND,
                    TAP_GAME, centre, command, find, page, scene_type, tap, to_main_menu)


def effects(game):
    return [r["file"] for r in game.ok("audio")["requests"] if r["op"] == "effect"]


def music_ops(game):
    return [r["op"] for r in game.ok("audio")["requests"] if "music" in r["op"]]


def buttons(game):
    """The frames of the buttons shown on the running scene."""
    return [n["children"][0]["frame"] for n in find(game.ok("tree")["scene"], "CMenuItemFrame")]


class RoadTest(unittest.TestCase):
    def test_launch_to_play_and_back_to_leaving(self):
        g = Game()
        self.addCleanup(g.close)
        g.ok("step 1")
        launch = g.ok("messages")["messages"]
        self.assertEqual(launch[:2], [page("start"), command("hide_ad")])
        self.assertEqual([m["title"] for m in launch[2:]], ["@download@"])
        road = [
            (PLAY_NOW, 2, "CMainScene", [page("company"), command("hide_ad"), page("main"), command("hide_ad")]),
            (PLAY, 0.1, "CModeScene", [page("mode"), command("hide_ad"), command("show_fullad")]),
            (TAP_GAME, DIALOG_FADE + 0.1, "CModeScene", []),
            (GO, DIALOG_FADE + 0.1, "CPlayScene1", [page("play"), command("hide_ad")]),
            ("key back", 0.1, "CModeScene", [page("mode"), command("hide_ad"), command("show_fullad")]),
            (SORT_GAME, DIALOG_FADE + 0.1, "CModeScene", []),
            (GO, DIALOG_FADE + 0.1, "CPlayScene2", [page("play"), command("hide_ad")]),
            ((765, 1245), 0.1, "CModeScene", [page("mode"), command("hide_ad"), command("show_fullad")]),
            ("key back", 0.1, "CMainScene", [page("main"), command("hide_ad")]),
        ]
        for action, wait, scene, messages in road:
            g.ok(action) if isinstance(action, str) else tap(g, action)
            g.ok("advance %g" % wait)
            self.assertEqual((scene_type(g), g.ok("messages")["messages"]), (scene, messages), action)
        g.ok("key back")
        self.assertEqual(g.wait_exit(), 0, "the host ends the program on exit")
        self.assertIn('exit: "rate"', g.log())


class MainMenuTest(unittest.TestCase):
    def setUp(self):
        self.game = Game()
        self.addCleanup(self.game.close)
        to_main_menu(self.game)
        self.game.ok("messages")
        self.game.ok("audio")

    def test_layout(self):
        scene = self.game.ok("tree")["scene"]
        self.assertEqual(scene["type"], "CMainScene")
        self.assertEqual(centre(find(scene, "Sprite", frame="Pondaria.png")[0]), (400, 1045))
        items = {n["children"][0]["frame"]: centre(n) for n in find(scene, "CMenuItemFrame")}
        self.assertEqual(items, {"Play1.png": PLAY, "Rank1.png": RANK, "setting1.png": SETTING})

    def test_rank_asks_for_the_leaderboards_with_a_click(self):
        g = self.game
        tap(g, RANK)
        self.assertEqual(g.ok("messages")["messages"], [command("show_leaderboard")])
        self.assertEqual(effects(g), ["ButtonClick.wav"])
        self.assertEqual(scene_type(g), "CMainScene")

    @desktop_only("the page shows its box as a card")
    def test_the_leaderboards_box_names_each_board_by_its_game_and_mode(self):
        g = self.game
        ids = leaderboard_ids()
        for board, score in [(4, 35), (1, 3), (1, 122), (4, 21), (3, 8)]:
            g.ok("outgoing @cmd@ submit_score" + SEP + "%s,%d" % (ids[board], score))
        tap(g, RANK)
        self.assertIn('message box "Leaderboards": "Tap game: 122, 3\\nSorting game, race: 8\\n'
                      'Sorting game, arcade: 35, 21"', g.log())

    def test_options_switch_music_and_sound_and_are_saved_on_closing(self):
        g = self.game
        tap(g, SETTING)
        self.assertEqual(effects(g), [], "the setting button makes no click")
        g.ok("advance %g" % DIALOG_FADE)
        scene = g.ok("tree")["scene"]
        dialog = find(scene, "COptionDialog")[0]
        marks = find(dialog, "Sprite", frame="setting-frog.png")
        self.assertEqual([centre(m) for m in marks], [MUSIC, SOUND])
        self.assertEqual(buttons(g), ["OK1.png"], "the main buttons hide while it is open")
        steps = [
            # point, clicks, music requests, marks shown (music, sound)
            (MUSIC, ["ButtonClick.wav"], ["stop_music"], (False, True)),
            ((MUSIC[0] + 30, MUSIC[1] + 30), ["ButtonClick.wav"], ["music"], (True, True)),  # hidden, still reacts
            (SOUND, ["ButtonClick.wav"], [], (True, False)),  # the click comes before the switch
            (SOUND, [], [], (True, True)),                    # so turning it on is silent
            (SOUND, ["ButtonClick.wav"], [], (True, False)),
            (MUSIC, [], ["stop_music"], (False, False)),      # effects off: no click
        ]
        for point, clicks, music, shown in steps:
            g.ok("audio")
            tap(g, point)
            requests = g.ok("audio")["requests"]
            self.assertEqual([r["file"] for r in requests if r["op"] == "effect"], clicks, point)
            self.assertEqual([r["op"] for r in requests if "music" in r["op"]], music, point)
            dialog = find(g.ok("tree")["scene"], "COptionDialog")[0]
            visible = {centre(m) for m in find(dialog, "Sprite", frame="setting-frog.png")}
            self.assertEqual((MUSIC in visible, SOUND in visible), shown, point)
        self.assertIsNone(g.read("options.dat"), "written only when the dialog closes")
        tap(g, OK)
        self.assertEqual(effects(g), [], "effects are off now")
        g.ok("advance %g" % (DIALOG_FADE + 0.1))
        self.assertEqual(find(g.ok("tree")["scene"], "COptionDialog"), [])
        self.assertEqual(sorted(buttons(g)), ["Play1.png", "Rank1.png", "setting1.png"])
        self.assertEqual(g.read("options.dat"), b"\x00\x00")
        self.assertEqual(g.ok("messages")["messages"], [])


class MusicOffAtLaunchTest(unittest.TestCase):
    def test_music_stays_off_until_switched_on(self):
        with Game(files={"options.dat": b"\x00\x01"}) as g:
            to_main_menu(g)
            tap(g, PLAY)
            g.ok("advance 0.1")
            g.ok("key back")
            g.ok("advance 0.1")
            self.assertEqual(music_ops(g), [], "no music through the splash and the menus")
            tap(g, SETTING)
            g.ok("advance %g" % DIALOG_FADE)
            marks = find(g.ok("tree")["scene"], "Sprite", frame="setting-frog.png")
            self.assertEqual([centre(m) for m in marks], [SOUND])
            tap(g, MUSIC)
            self.assertEqual([(r["op"], r["file"]) for r in g.ok("audio")["requests"] if r["op"] == "music"],
                             [("music", "background.mp3")])
            tap(g, OK)
            g.ok("advance %g" % (DIALOG_FADE + 0.1))
            self.assertEqual(g.read("options.dat"), b"\x01\x01")


class ModeSceneTest(unittest.TestCase):
    def setUp(self):
        self.game = Game()
        self.addCleanup(self.game.close)
        to_main_menu(self.game)
        tap(self.game, PLAY)
        self.game.ok("advance 0.1")
        self.game.ok("messages")
        self.game.ok("audio")

    def mark(self):
        dialog = find(self.game.ok("tree")["scene"], "CChooseDialog")[0]
        return centre(find(dialog, "Sprite", frame="option.png")[0])

    def test_layout(self):
        scene = self.game.ok("tree")["scene"]
        self.assertEqual(scene["type"], "CModeScene")
        self.assertEqual(centre(find(scene, "TtfLabel", text="CHOOSE MODE")[0]), (400, 1200))
        items = {n["children"][0]["frame"]: centre(n) for n in find(scene, "CMenuItemFrame")}
        self.assertEqual(items, {"mode11.png": TAP_GAME, "mode21.png": SORT_GAME, "exit1.png": CLOSE})

    def test_chooser_keeps_the_last_choice_and_go_waits_for_the_fade(self):
        g = self.game
        tap(g, SORT_GAME)
        self.assertEqual(effects(g), [], "the game buttons make no click")
        self.assertEqual(find(g.ok("tree")["scene"], "TtfLabel", text="CHOOSE MODE"), [], "the title hides")
        self.assertEqual(buttons(g), ["GO1.png"], "and so do the game buttons")
        g.ok("advance %g" % DIALOG_FADE)
        self.assertEqual(self.mark(), RACE, "race to begin with")
        for point in [ARCADE, RACE, ARCADE]:
            tap(g, point)
            self.assertEqual((self.mark(), effects(g)), (point, ["ButtonClick.wav"]))
        tap(g, GO)
        self.assertEqual(effects(g), ["ButtonClick.wav"])
        g.ok("advance %g" % (DIALOG_FADE - 0.05))
        self.assertEqual(scene_type(g), "CModeScene", "GO takes effect after the fade")
        g.ok("advance 0.1")
        self.assertEqual(scene_type(g), "CPlayScene2")
        self.assertEqual(g.ok("messages")["messages"], [page("play"), command("hide_ad")])

    def test_back_key_and_close_button_lead_to_the_main_menu_with_a_click(self):
        for leave in ["key back", "tap %g %g" % CLOSE]:
            with self.subTest(leave):
                g = self.game
                g.ok(leave)
                g.ok("advance 0.1")
                self.assertEqual(scene_type(g), "CMainScene")
                self.assertEqual(effects(g), ["ButtonClick.wav"])
                self.assertEqual(g.ok("messages")["messages"], [page("main"), command("hide_ad")])
                tap(g, PLAY)  # to the mode scene again
                g.ok("advance 0.1")
                g.ok("messages")
                g.ok("audio")


if __name__ == "__main__":
    unittest.main()
