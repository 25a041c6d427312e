"""Replays across platforms: a run recorded on the desktop, headless or in a
window, replays in the page to the same node tree, outgoing messages and
private files (save.dat and options.dat among them, byte for byte); a run
recorded in the page replays headless on the desktop to the same. Needs the
page (PONDARIA_PAGE) beside the desktop program (PONDARIA), and an X display
for the window."""
import os
import re
import shutil
import tempfile
import unittest

from drive import PACKAGE, PAGE, Game
from scenes import DIALOG_FADE, GO, MUSIC, OK, PLAY, PLAY_NOW, SETTING, TAP_GAME, centre, find, walk

FIELD_BOTTOM, FIELD_TOP = 160, 1070  # where the tap game's frogs are tapped


def frogs(game):
    """Centres of the tap game's untapped frogs, lowest first."""
    return sorted((centre(n) for n in find(game.ok("tree")["scene"], "Sprite")
                   if n.get("frame", "").startswith("frog") and n["frame"][4:5].isdigit()
                   and not n["frame"].endswith("-.png") and FIELD_BOTTOM < centre(n)[1] < FIELD_TOP),
                  key=lambda p: p[1])


def play(game):
    """Switches the music off (options.dat), plays a tap race to its dialog
    (save.dat, the leaderboard), hides and shows the app on the way."""
    def tap(point, wait):
        game.ok("tap %g %g" % point)
        game.ok("advance %g" % wait)
    game.ok("step 1")
    tap(PLAY_NOW, 2)
    tap(SETTING, DIALOG_FADE)
    tap(MUSIC, 0.1)
    tap(OK, DIALOG_FADE + 0.1)
    tap(PLAY, 0.1)
    tap(TAP_GAME, DIALOG_FADE + 0.1)
    tap(GO, DIALOG_FADE + 0.1)
    for _ in range(6):
        tap(frogs(game)[0], 0.15)
    game.ok("background")
    game.ok("step 30")
    game.ok("foreground")
    game.ok("advance 31")  # the race's clock runs out, then its dialog


def final_state(game):
    """Tree, messages (the private folder, whose path differs by platform
    and in a replay, named <private>) and every private file's bytes."""
    messages = game.ok("messages")["messages"]
    for m in messages:
        m["text"] = re.sub(r"[^,\s]*/%s/" % re.escape(PACKAGE), "<private>/", m["text"])
    files = sorted(f["path"] for f in game.ok("files")["files"])
    return {"tree": game.ok("tree")["scene"], "messages": messages, "files": {f: game.read(f) for f in files}}


BOX = ("x", "y", "w", "h")


def without_text_boxes(node):
    """`node` with the boxes of its texts left out."""
    kept = {k: v for k, v in node.items() if not ("text" in node and k in BOX)}
    kept["children"] = [without_text_boxes(c) for c in node["children"]]
    return kept


@unittest.skipUnless(PAGE, "needs the page (PONDARIA_PAGE)")
class ReplaysAcrossPlatformsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="pondaria-across-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.recording = os.path.join(self.dir, "run.rec")

    def record(self, *flags, **where):
        with Game("--record", self.recording, *flags, **where) as game:
            play(game)
            state = final_state(game)
            game.ok("quit")
        return state

    def replay(self, **where):
        with Game("--replay", self.recording, **where) as game:
            return final_state(game)

    def assertSameState(self, replayed, recorded):
        self.assertIn("save.dat", recorded["files"])
        self.assertIn("options.dat", recorded["files"])
        for key in ("files", "messages"):
            self.assertEqual(replayed[key], recorded[key], "the replay's %s differs" % key)
        self.assertSameTree(replayed["tree"], recorded["tree"])

    def assertSameTree(self, replayed, recorded):
        """Node for node the same, but a text's box may differ by a unit: the
        page sets lines of text without the desktop's text shaper, and a text
        of several lines comes out up to a unit taller or shorter."""
        self.assertEqual(without_text_boxes(replayed), without_text_boxes(recorded), "the replay's tree differs")
        for a, b in zip(walk(replayed), walk(recorded)):
            for key in BOX if "text" in a else ():
                self.assertAlmostEqual(a[key], b[key], delta=1, msg="%r's %s" % (a["text"], key))

    def test_desktop_recordings_replay_in_the_page(self):
        for name, flags, windowed in [("headless", (), False), ("window", ("--screen", "400x640"), True)]:
            with self.subTest(name):
                recorded = self.record(*flags, windowed=windowed, page=None)
                self.assertSameState(self.replay(page=PAGE), recorded)

    def test_a_page_recording_replays_headless_on_the_desktop(self):
        recorded = self.record(page=PAGE)
        self.assertSameState(self.replay(page=None), recorded)


if __name__ == "__main__":
    unittest.main()
