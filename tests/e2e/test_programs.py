"""Every program explains itself: --help on standard output with exit status
0, bad usage 2 and bad input 1, each error one line naming the program and
what was wrong (the file, for a file)."""
import os
import subprocess
import tempfile
import unittest

import gameprocess
from drive import PONDARIA

BUILD_PROGRAMS = {
    "pondaria": PONDARIA,
    "cptool": os.environ.get("CPTOOL", "build/tools/cptool/cptool"),
    "sheetpack": os.environ.get("SHEETPACK", "build/tools/sheetpack/sheetpack"),
    "contactsheet": os.environ.get("CONTACTSHEET", "build/tools/contactsheet/contactsheet"),
    "eng-demo": os.environ.get("ENG_DEMO", "build/engine/examples/eng-demo"),
}
MISSING = "/nonexistent/pondaria-test"
# (program, bad usage, bad input); each bad input names MISSING or a file under it.
CASES = [
    ("pondaria", ["--screen", "12"], ["--headless", "--resources", MISSING]),
    ("cptool", ["seal", "one"], ["open", MISSING + "/a.cpt", "out"]),
    ("sheetpack", ["--padding"], ["s.png", "s.plist", MISSING + "/frame.png"]),
    ("contactsheet", ["--width", "12", "a", "b"], [MISSING, "out.png"]),
    ("eng-demo", ["--shot"], ["--shot", MISSING + "/demo.png"]),
]
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


class ProgramsTest(unittest.TestCase):
    def run_program(self, name, args, cwd):
        return gameprocess.run([os.path.abspath(BUILD_PROGRAMS[name])] + args, 60, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, env=dict(ENV, XDG_CONFIG_HOME=cwd, XDG_DATA_HOME=cwd),
                               cwd=cwd)

    def test_help_usage_and_input_errors(self):
        for name, bad_usage, bad_input in CASES:
            with self.subTest(program=name), tempfile.TemporaryDirectory() as cwd:
                for flag in ["--help", "-h"]:
                    done = self.run_program(name, [flag], cwd)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertTrue(done.stdout.startswith("usage: " + name), done.stdout)
                    self.assertIn("exit status: 0 done, 1 ", done.stdout)
                    self.assertIn("--help", done.stdout)
                for args in [bad_usage, ["--no-such-option"]]:
                    usage = self.run_program(name, args, cwd)
                    self.assertEqual(usage.returncode, 2, (args, usage.stderr))
                    self.assertTrue(usage.stderr.startswith(name + ": "), usage.stderr)
                failed = self.run_program(name, bad_input, cwd)
                self.assertEqual(failed.returncode, 1, (bad_input, failed.stderr))
                self.assertIn(MISSING, failed.stderr)

    def test_a_config_value_cut_by_a_nul_is_refused_and_deletes_nothing(self):
        with tempfile.TemporaryDirectory() as cwd:
            keep = os.path.join(cwd, "some", "dir")
            os.makedirs(os.path.join(keep, "org.pondaria.game", "More.new"))
            with open(os.path.join(keep, "precious"), "w") as f:
                f.write("p")
            config = os.path.join(cwd, "c.conf")
            with open(config, "wb") as f:
                f.write(b"storage = " + keep.encode() + b"\0/x\n")
            done = subprocess.run([os.path.abspath(PONDARIA), "--headless", "--drive", "--config", config],
                                  input="quit\n", capture_output=True, text=True, env=ENV, cwd=cwd, timeout=60)
            self.assertEqual(done.returncode, 2, done.stderr)
            self.assertIn("storage holds the control byte 0x00", done.stderr)
            self.assertTrue(os.path.isfile(os.path.join(keep, "precious")))
            self.assertTrue(os.path.isdir(os.path.join(keep, "org.pondaria.game", "More.new")))


if __name__ == "__main__":
    unittest.main()
