"""End-to-end: nothing is cut at the screen's edges or drawn over a frame: the
close button, the first-play hint's hand over the fourth column, the featured
card's text beside its icon's frame, and the promoted games' strip after a tap
that moved a little; and every button of every scene takes a thumb."""
import unittest

from drive import Game
from scenes import DIALOG_FADE, GO, OK, PLAY, PLAY_NOW, SETTING, SETTLE, TAP_GAME, centre, find, tap, walk
from test_game_over import tap_beside_the_frog
from test_sorting_game import RACE, Sorting, frame_of
from test_tap_game import frogs, save_file, to_tap_game
from test_window_play import FIELD_X, TILE

ICON_FRAME_RIGHT, CARD_INNER_RIGHT = 164, 708  # in the featured card's picture, from its left
STRIP_X = 120  # the strip's place on its first page


def tree(game):
    return game.ok("tree")["scene"]


def box(node):
    return node["x"], node["y"], node["x"] + node["w"], node["y"] + node["h"]


def close_button(game):
    to_tap_game(game)
    item = [n for n in find(tree(game), "CMenuItemFrame") if n["children"][0]["frame"].startswith("exit")][0]
    return box(item), (0, 0, 800, 1280)


def hand_over_the_fourth_column(game):
    to_tap_game(game)
    hand = [n for n in walk(find(tree(game), "CFinger")[0]) if n.get("frame") == "finger.png"][0]
    return box(hand), (0, 0, 800, 1280)


def featured_info(game):
    game.ok("step 2")
    card = find(tree(game), "CFeaturedItem")[0]
    info = [n for n in card["children"] if n["type"] == "TtfLabel"][1]
    return box(info), (card["x"] + ICON_FRAME_RIGHT, 0, card["x"] + CARD_INNER_RIGHT, 1280)


def hint_column(epoch):
    """The column of the first-play hint's frog in a game started at `epoch`."""
    with Game(epoch=epoch) as g:
        to_tap_game(g)
        return int((frogs(tree(g))[0][0] - FIELD_X) // TILE)


class ScreenEdgesTest(unittest.TestCase):
    def test_pictures_stay_inside_the_screen_and_clear_of_frames(self):
        fourth = next(e for e in range(1000000000, 1000000040) if hint_column(e) == 3)
        cases = [("close button", close_button, 1000000000),
                 ("hint's hand over column 4", hand_over_the_fourth_column, fourth),
                 ("featured card's info", featured_info, 1000000000)]
        for name, shown, epoch in cases:
            with self.subTest(name), Game(epoch=epoch) as g:
                (left, bottom, right, top), (min_x, min_y, max_x, max_y) = shown(g)
                self.assertTrue(min_x <= left and right <= max_x and min_y <= bottom and top <= max_y,
                                "%s spans x %g-%g, y %g-%g" % (name, left, right, bottom, top))

    def test_a_tap_that_moved_a_little_leaves_the_strip_on_its_page(self):
        with Game() as g:
            g.ok("step 2")
            g.ok("down 400 150")
            g.ok("move 415 150")
            strip = lambda: [n for n in walk(tree(g)) if n["type"] == "Node"][0]["x"]
            self.assertEqual(strip(), STRIP_X + 15, "the strip follows the finger")
            g.ok("up 415 150")
            self.assertEqual(strip(), STRIP_X)


if __name__ == "__main__":
    unittest.main()


THUMB = 96


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def menus_and_the_tap_game(game):
    """The menu scenes and dialogs on the way to a tap race, its review prompt, the race and its defeat dialog."""
    game.ok("step 1")
    yield "start scene"
    for point, wait, where in [(PLAY_NOW, 2, "main menu"), (SETTING, DIALOG_FADE, "options dialog"),
                               (OK, DIALOG_FADE + 0.1, None), (PLAY, 0.1, "mode scene"),
                               (TAP_GAME, DIALOG_FADE, "choose dialog"), (GO, DIALOG_FADE + SETTLE, "review prompt")]:
        tap(game, point)
        game.ok("advance %g" % wait)
        if where:
            yield where
    cancel = [n for n in find(tree(game), "CMenuItemFrame") if frame_of(n).startswith("cancel")][0]
    tap(game, centre(cancel))
    game.ok("advance %g" % (DIALOG_FADE + 0.1))
    yield "tap race"
    tap_beside_the_frog(game)
    game.ok("advance 1.5")
    yield "tap game's defeat dialog"


def the_sorting_game(game):
    s = Sorting(game, RACE)
    yield "sorting race"
    s.press_right()
    s.press_wrong()
    game.ok("advance 1")
    yield "sorting game's defeat dialog"


class ThumbSizedButtonsTest(unittest.TestCase):
    def test_every_button_takes_a_thumb_around_its_picture_inside_the_screen_clear_of_the_others(self):
        review_due = save_file(play_time=1200)
        for walk_through in [menus_and_the_tap_game, the_sorting_game]:
            with Game(files={"save.dat": review_due}) as g:
                for where in walk_through(g):
                    menus = [[b for b in m["children"] if "touch" in b] for m in find(tree(g), "Menu")]
                    self.assertTrue(any(menus), where)
                    for buttons in menus:
                        areas = []
                        for b in buttons:
                            t = b["touch"]
                            area = box(t)
                            with self.subTest(where=where, button=frame_of(b)):
                                self.assertGreaterEqual(min(t["w"], t["h"]), THUMB)
                                self.assertTrue(inside(box(b), area), "the touch area holds the picture")
                                self.assertTrue(inside(area, (0, 0, 800, 1280)), "inside the screen: %s" % (area,))
                                self.assertFalse([a for a in areas if overlap(a, area)], "clear of its neighbours")
                            areas.append(area)
