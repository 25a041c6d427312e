"""Pictures across platforms: each scene's shot in the page has the design
size and differs from the desktop's headless shot of the same run by no more
than a measured tolerance, and the strip of promoted games dragged 2 units
exceeds it. Needs
the page (PONDARIA_PAGE) beside the desktop program (PONDARIA)."""
import os
import shutil
import struct
import tempfile
import unittest
import zlib

from drive import PAGE, Game
from scenes import ARCADE, DIALOG_FADE, GO, OK, PLAY, PLAY_NOW, RACE, SETTING, SORT_GAME, TAP_GAME
from test_tap_game import frogs, save_file, tiles

# The page draws with WebGL, headless frames with SDL's software renderer, and
# they sample scaled and blended edges differently, text edges most: a pixel
# counts as different when a colour channel is off by more than CLOSE, and at
# most LOOSE of a picture's pixels may be. Measured on the scenes below: the
# defeat dialog's texts 0.54 %, the start scene's 0.08 %, the others under
# 0.01 %; the strip dragged 2 units differs by 1.4 %.
CLOSE = 24
LOOSE = 0.006


def wrong_tap(game):
    """An empty tile in the row of the tap game's lowest frog."""
    tree = game.ok("tree")["scene"]
    row = frogs(tree)[0][1]
    return "tap %g %g" % next((x, y) for f, x, y in tiles(tree) if f == "frog-failed.png" and abs(y - row) < 1)


def right_tap(game):
    return "tap %g %g" % frogs(game.ok("tree")["scene"])[0]


# The run: a command (or what makes it from the game), the seconds to wait, then the shot's name.
RUN = [
    (None, 0.1, "start"),
    ("tap %d %d" % PLAY_NOW, 2, "main"),
    ("tap %d %d" % SETTING, DIALOG_FADE, "options"),
    ("tap %d %d" % OK, DIALOG_FADE + 0.1, None),
    ("tap %d %d" % PLAY, 0.1, "mode"),
    ("tap %d %d" % SORT_GAME, DIALOG_FADE + 0.1, None),
    ("tap %d %d" % ARCADE, 0.1, "chooser"),
    ("tap %d %d" % GO, DIALOG_FADE + 0.1, "sorting-arcade"),
    ("tap 150 250", 1.2, "sorting-play"),
    ("key back", 0.1, None),
    ("tap %d %d" % TAP_GAME, DIALOG_FADE + 0.1, None),
    ("tap %d %d" % RACE, 0.1, None),
    ("tap %d %d" % GO, DIALOG_FADE + 0.1, "tap-race"),
    (right_tap, 0.1, None),
    (right_tap, 0.3, "tap-race-played"),
    (wrong_tap, 1.5, "defeat"),
]
# A drag of 2 units moves the start scene's strip of promoted games as far.
DRAG = ["down 600 185", "move 598 185", "step 1"]


def play(game, folder):
    """Plays RUN, shooting into `folder`."""
    game.ok("step 1")
    for action, wait, name in RUN:
        if action:
            game.ok(action(game) if callable(action) else action)
        game.ok("advance %g" % wait)
        if name:
            game.ok("shot " + os.path.join(folder, name + ".png"))


def pixels(path):
    """(width, height, RGBA bytes) of a PNG as the game writes it: 8-bit RGB
    or RGBA, rows unfiltered."""
    with open(path, "rb") as f:
        data = f.read()
    at, header, idat = 8, None, b""
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IHDR":
            header = data[at + 8:at + 8 + size]
        elif kind == b"IDAT":
            idat += data[at + 8:at + 8 + size]
        at += 12 + size
    width, height, depth, colour = struct.unpack(">IIBB", header[:10])
    assert depth == 8 and colour in (2, 6), "an 8-bit RGB or RGBA picture"
    stride = width * (4 if colour == 6 else 3)
    raw = zlib.decompress(idat)
    rows = [raw[y * (stride + 1):(y + 1) * (stride + 1)] for y in range(height)]
    assert all(r[0] == 0 for r in rows), "the game writes rows unfiltered"
    body = b"".join(r[1:] for r in rows)
    if colour == 2:
        body = b"".join(body[i:i + 3] + b"\xff" for i in range(0, len(body), 3))
    return width, height, body


def far_share(a, b, width):
    """The share of pixels with a colour channel off by more than CLOSE."""
    assert len(a) == len(b)
    far, row = 0, 4 * width
    for start in range(0, len(a), row):
        ra, rb = a[start:start + row], b[start:start + row]
        if ra != rb:
            far += sum(1 for i in range(0, row, 4)
                       if max(abs(ra[i + c] - rb[i + c]) for c in range(3)) > CLOSE)
    return far / (len(a) // 4)


@unittest.skipUnless(PAGE, "needs the page (PONDARIA_PAGE)")
class PicturesAcrossPlatformsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="pondaria-pictures-")
        for where, page in (("desktop", None), ("page", PAGE)):
            os.mkdir(os.path.join(cls.dir, where))
            with Game(files={"save.dat": save_file()}, page=page) as game:
                play(game, os.path.join(cls.dir, where))
        with Game(page=PAGE) as game:
            game.ok("step 1")
            game.ok("advance 0.1")
            for command in DRAG:
                game.ok(command)
            game.ok("shot " + os.path.join(cls.dir, "page", "dragged.png"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, True)

    def shot(self, where, name):
        return pixels(os.path.join(self.dir, where, name + ".png"))

    def test_each_scene_is_the_desktops_within_the_tolerance(self):
        for name in [name for _, _, name in RUN if name]:
            with self.subTest(name):
                width, height, page = self.shot("page", name)
                self.assertEqual((width, height), (800, 1280), "the design size")
                share = far_share(page, self.shot("desktop", name)[2], width)
                self.assertLessEqual(share, LOOSE, "%.4f %% of the pixels differ" % (100 * share))

    def test_a_strip_moved_two_units_exceeds_the_tolerance(self):
        dragged = self.shot("page", "dragged")[2]
        share = far_share(dragged, self.shot("desktop", "start")[2], 800)
        self.assertGreater(share, LOOSE, "%.4f %% of the pixels differ" % (100 * share))


if __name__ == "__main__":
    unittest.main()
