#!/usr/bin/env python3
"""host/web/pack.py packs every file but the start's, in the order the page
uses them: the first ones, the others by name, the last ones; each file's
bytes where the index says; a named file that is missing, or named twice, refused."""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

PACK = pathlib.Path(__file__).resolve().parents[2] / "host" / "web" / "pack.py"


class PackTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.resources = pathlib.Path(self.folder.name) / "Resources"
        self.resources.mkdir()
        for name in ["start.txt", "b.png", "a.plist", "music.mp3", "sheet.png", "c.wav"]:
            (self.resources / name).write_bytes(name.encode() * 3)
        self.out = str(pathlib.Path(self.folder.name) / "content")

    def tearDown(self):
        self.folder.cleanup()

    def pack(self, *args):
        return subprocess.run([sys.executable, str(PACK), str(self.resources), self.out, *args],
                              capture_output=True, text=True)

    def test_files_go_in_the_order_they_are_used(self):
        self.assertEqual(self.pack("--start", "start.txt", "--first", "music.mp3", "b.png", "--last", "sheet.png").returncode, 0)
        index = json.loads(pathlib.Path(self.out + ".json").read_text())
        self.assertEqual([f["name"] for f in index], ["music.mp3", "b.png", "a.plist", "c.wav", "sheet.png"])
        data = pathlib.Path(self.out + ".data").read_bytes()
        for f in index:
            self.assertEqual(data[f["start"]:f["end"]], f["name"].encode() * 3)
        self.assertEqual(index[-1]["end"], len(data))

    def test_a_named_file_missing_or_named_twice_is_refused(self):
        for args in (["--start", "start.txt", "--last", "gone.png"], ["--start", "gone.txt"],
                     ["--start", "start.txt", "--first", "b.png", "--last", "b.png"]):
            self.assertNotEqual(self.pack(*args).returncode, 0, args)


if __name__ == "__main__":
    unittest.main()
