#!/usr/bin/env python3
"""Checks a built Resources/ against every resource the game reads: files
present, sealed files that open with the content key, sheets that hold every
frame, picture sizes, the packages' entries and the INI texts.

    check_resources.py CPTOOL RESOURCES_DIR
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

CPTOOL = RES = None


def numbered(*names, count=3):
    """Button frames: N1 .. N3 (normal, pressed, disabled)."""
    return [f"{n}{i}" for n in names for i in range(1, count + 1)]


# Frames the splash and the start screen find in their own sheets.
OWN_SHEET_FRAMES = {
    "company": ["company"],
    "start_game": numbered("start_play", "start_focusframe_800x1280") + ["start_point-1", "start_point-2"],
}
# Frames that must be in one of the sheets res.txt lists (or the two above).
GAME_FRAMES = (
    [f"frog{i}" for i in range(1, 10)] + [f"frog{i}-" for i in range(1, 9)]
    + ["frog-", "frog-failed", "frog", "finger", "wave-1", "wave-2", "wave-3", "timeover",
       "REVIEW1", "bar1", "bar2", "company_bar1", "company_bar2", "Pondaria", "setting-frog",
       "choose", "race", "arcade", "option", "great", "cool"]
    + numbered("review", "cancel", "Play", "Rank", "setting", "OK", "mode1", "mode2", "GO",
               "replay", "Shar", "exit", "replay--", "basket1", "basket2")
)


def exact(w, h):
    return lambda size: size == (w, h)


def about(w, h, slack=0.1):
    return lambda size: abs(size[0] - w) <= w * slack and abs(size[1] - h) <= h * slack


def glyph_cells(w, h, glyphs):
    return lambda size: size[0] % w == 0 and size[1] % h == 0 and (size[0] // w) * (size[1] // h) >= glyphs


IMAGES = {
    "bg1.png": exact(800, 1280),
    "bg2.png": exact(800, 1280),
    "start_background.jpg": exact(800, 1280),
    "dialog.png": about(720, 600),
    "setting-.png": about(720, 400),
    "number1.png": exact(576, 96),
    "char.png": glyph_cells(48, 80, 126 - 32 + 1),
}
# Untrimmed frame sizes that the scenes' positions rely on.
FRAME_SIZES = dict(
    [(f"frog{i}", about(170, 170)) for i in range(1, 10)]
    + [(f"frog{i}-", about(170, 170)) for i in range(1, 9)]
    + [("frog-", about(170, 170)), ("frog-failed", exact(190, 190))]
    + [(f, about(720, 360)) for f in numbered("start_focusframe_800x1280")]
    + [("bar1", lambda s: abs(s[0] - 600) <= 60), ("bar2", lambda s: abs(s[0] - 600) <= 60)]
)
PLAIN = ["font.ttf", "ButtonClick.wav", "Fail.mp3", "background.mp3"]


def picture_info(data):
    """(width, height, has_alpha) of a PNG or JPEG, from its header."""
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        w, h, _, colour = struct.unpack(">IIBB", data[16:26])
        return w, h, colour in (4, 6)
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data) and data[i] == 0xFF:
            marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h, False
            i += 2 + length
    raise ValueError("neither PNG nor JPEG")


def cptool(*args):
    r = subprocess.run([CPTOOL, *args], capture_output=True)
    if r.returncode != 0:
        raise AssertionError(f"cptool {' '.join(args)}: {r.stderr.decode().strip()}")
    return r.stdout


class Resources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def opened(self, name):
        """The plaintext of Resources/NAME.cpt."""
        out = os.path.join(self.tmp.name, name)
        cptool("open", os.path.join(RES, name + ".cpt"), out)
        with open(out, "rb") as f:
            return f.read()

    def ini(self, path):
        return json.loads(cptool("ini", path))

    def unpacked(self, pkg):
        """{entry name: path of its bytes} of a package."""
        folder = os.path.join(self.tmp.name, pkg + ".d")
        cptool("unpack", os.path.join(RES, pkg), folder)
        return {n: os.path.join(folder, n) for n in os.listdir(folder)}

    def listed_sheets(self):
        records = self.ini(os.path.join(RES, "res.txt.cpt")).get("resource", [])
        return [r["name"] for r in records]

    def sheet(self, name):
        """{frame name: (original width, original height)}, after checking the
        property list against its picture."""
        root = ET.fromstring(self.opened(name + ".plist"))
        w, h, _ = picture_info(self.opened(name + ".png"))
        self.assertEqual((int(root.get("width")), int(root.get("height"))), (w, h), name)
        self.assertLessEqual(max(w, h), 2048, name)
        frames = {}
        for f in root.iter("frame"):
            x, y, fw, fh = (int(float(f.get(k))) for k in ("x", "y", "width", "height"))
            if f.get("rotated") == "1":
                fw, fh = fh, fw
            self.assertTrue(0 <= x and 0 <= y and x + fw <= w and y + fh <= h, f"{f.get('name')} outside {name}")
            frames[f.get("name")] = (int(f.get("original-width")), int(f.get("original-height")))
        return frames

    def test_every_file_is_there(self):
        sealed = [n + ".cpt" for n in IMAGES] + ["res.txt.cpt", "la.txt.cpt"]
        sheets = list(OWN_SHEET_FRAMES) + self.listed_sheets()
        sealed += [f"{s}.{ext}.cpt" for s in sheets for ext in ("plist", "png")]
        for name in sealed + PLAIN + ["me.pkg", "startitems.pkg"]:
            with self.subTest(file=name):
                self.assertTrue(os.path.isfile(os.path.join(RES, name)), "missing")

    def test_every_sealed_file_opens_with_the_content_key(self):
        names = [n for n in os.listdir(RES) if n.endswith(".cpt")]
        self.assertTrue(names, "no sealed files")
        for name in names:
            with self.subTest(file=name):
                self.assertTrue(self.opened(name[:-4]), "empty plaintext")
        for pkg in ("me.pkg", "startitems.pkg"):
            with self.subTest(file=pkg):
                cptool("list", os.path.join(RES, pkg))

    def test_images_have_their_sizes(self):
        for name, fits in IMAGES.items():
            with self.subTest(image=name):
                data = self.opened(name)
                self.assertEqual(name.endswith(".jpg"), data[:2] == b"\xff\xd8", "wrong picture format")
                self.assertTrue(fits(picture_info(data)[:2]), picture_info(data)[:2])

    def test_res_txt_lists_png_sheets(self):
        records = self.ini(os.path.join(RES, "res.txt.cpt")).get("resource")
        self.assertTrue(records, "no section resource")
        for r in records:
            with self.subTest(record=r):
                self.assertTrue(r.get("name"))
                self.assertEqual(r.get("format"), "png")

    def test_every_frame_is_in_a_sheet_the_game_loads(self):
        for sheet, wanted in OWN_SHEET_FRAMES.items():
            frames = self.sheet(sheet)
            for name in wanted:
                with self.subTest(sheet=sheet, frame=name):
                    self.assertTrue(name + ".png" in frames, "missing")
        found = {}
        for sheet in list(OWN_SHEET_FRAMES) + self.listed_sheets():
            found.update(self.sheet(sheet))
        for name in GAME_FRAMES:
            with self.subTest(frame=name):
                self.assertTrue(name + ".png" in found, "missing")
        for name, fits in FRAME_SIZES.items():
            with self.subTest(frame=name):
                self.assertTrue(fits(found.get(name + ".png", (0, 0))), found.get(name + ".png"))

    def test_la_txt_holds_the_leaderboards(self):
        la = self.ini(os.path.join(RES, "la.txt.cpt"))
        boards = {r.get("id"): r.get("val") for r in la.get("Leaderboard", [])}
        for number in ("1", "3", "4"):
            with self.subTest(leaderboard=number):
                self.assertTrue(boards.get(number), "no identifier")
        self.assertIn("Achievement", la)

    def test_me_pkg_holds_the_icon_and_the_name(self):
        entries = self.unpacked("me.pkg")
        self.assertEqual(sorted(entries), ["icon.png", "name.txt"])
        with open(entries["icon.png"], "rb") as f:
            w, h, alpha = picture_info(f.read())
        self.assertTrue(alpha and w <= 256 and h <= 256, (w, h, alpha))
        info = self.ini(entries["name.txt"]).get("info", [{}])
        self.assertEqual(info[0].get("name"), "Pondaria")

    def test_startitems_pkg_holds_the_promoted_games(self):
        entries = self.unpacked("startitems.pkg")
        zzz = self.ini(entries.pop("zzz.txt"))
        self.assertEqual(zzz.get("Info", [{}])[0].get("version"), "1")
        games = zzz.get("Games", [])
        self.assertTrue(6 <= len(games) <= 11, f"{len(games)} games")
        self.assertEqual(len({g.get("appid") for g in games}), len(games), "appids repeat")
        self.assertEqual(sorted(g.get("icon") for g in games), sorted(entries), "icons and entries differ")
        for g in games:
            with self.subTest(game=g.get("icon")):
                self.assertTrue(all(g.get(k) for k in ("icon", "name", "info", "appid")), g)
                with open(entries[g["icon"]], "rb") as f:
                    self.assertEqual(picture_info(f.read()), (128, 128, True))

    def test_font_is_a_truetype_file(self):
        with open(os.path.join(RES, "font.ttf"), "rb") as f:
            self.assertEqual(f.read(4), b"\x00\x01\x00\x00")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    CPTOOL, RES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
